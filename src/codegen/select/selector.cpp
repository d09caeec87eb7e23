/*
 * Brackets the code of each statement with the bookkeeping for register variables, and works out
 * which registers need saving.
 */
#include "codegen/select/selector.h"

#include "codegen/select/expression.h"
#include "codegen/select/structs.h"

namespace kavrin::codegen {

void Selector::begin_function() {
    ctx_.emitter.begin_function();
    ctx_.flow.begin_function();
    ctx_.variables.begin_function();
}

void Selector::generate(const Node& root, std::optional<RegisterSet> live) {
    ctx_.variables.begin_statement(root, live);
    gen_statement(ctx_, root);
    ctx_.variables.end_statement();
}

// Runs outside generate, so it has to open a statement in the allocator itself.
void Selector::copy_struct_result(std::int32_t words) {
    ctx_.allocator.begin_statement({});
    codegen::copy_struct_result(ctx_, words);
}

// Depends on what the emitter has used so far, so ask only once the whole body has been generated.
std::vector<SavedRegister> Selector::registers_to_save() const {
    RegisterSet used = ctx_.emitter.used();
    // A callee saves only 32 of the 40 bits, and the interrupted code may need them all.
    if (ctx_.frame.is_interrupt && ctx_.emitter.has_called())
        used |= regs::extended;
    return codegen::registers_to_save(used, ctx_.frame.is_interrupt, ctx_.options);
}

} // namespace kavrin::codegen
