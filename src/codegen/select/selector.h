// Instruction selection as the rest of kvgen sees it: statements, labels and register variables go
// in, lines come out.
#pragma once

#include "codegen/select/context.h"

#include <optional>
#include <vector>

namespace kavrin::codegen {

class Selector {
public:
    Selector(const Options& options, Frame& frame, LineBuffer& lines, Labels& labels, Pools& pools,
             References& references, Diagnostics& diagnostics)
        : ctx_{options, frame, lines, labels, pools, references, diagnostics} {}

    void begin_function();

    // For a C_REG symbol; false if it must stay in memory. The optimizer's choices come first.
    bool assign_register_variable(Symbol& symbol) {
        return ctx_.variables.assign_register_variable(symbol);
    }
    void release_register_variable(const Symbol& symbol) {
        ctx_.variables.release_register_variable(symbol);
    }
    // Once the symbols of a block are no longer `in_scope`.
    void forget_scope() { ctx_.contents.forget_closed_scopes(); }

    // The tree has been numbered. `live` are the registers live after it, if the optimizer told.
    void generate(const Node& root, std::optional<RegisterSet> live);
    void define_label(Label label) { ctx_.flow.define_label(label); }
    void branch(Label label) { ctx_.flow.branch(label); }
    void copy_struct_result(std::int32_t words);

    void mark_used(Register reg) { ctx_.emitter.mark_used(reg); }
    std::vector<SavedRegister> registers_to_save() const;

    const Contents& contents() const { return ctx_.contents; }
    RegisterSet variable_registers() const { return ctx_.variables.bound(); }

private:
    Context ctx_;
};

} // namespace kavrin::codegen
