// Branches and labels, with the register contents that pass along them. What is known at a label is
// what holds on every branch to it and on the way into it from above. Nothing is known where a
// branch is yet to come, as at the top of a loop.
#pragma once

#include "codegen/emit/labels.h"
#include "codegen/regs/emitter.h"

#include <unordered_map>

namespace kavrin::codegen {

class Flow {
public:
    Flow(const Options& options, Labels& labels, Contents& contents, Emitter& emitter)
        : options_(options), labels_(labels), contents_(contents), emitter_(emitter) {}

    void begin_function();

    Label new_label() { return labels_.new_label(); }
    void define_label(Label label);
    void branch(Label label);
    void branch_if(Op relation, Label label);
    // Counts the register down and branches while it is not negative.
    void loop_branch(Register counter, Label label);
    void table_word(Label label);

    // The instructions between the two run RC + 1 times.
    void begin_repeat(Label label);
    void end_repeat(Label label);
    bool in_repeat() const { return in_repeat_; }

private:
    void save_register_state(Label target);

    const Options& options_;
    Labels& labels_;
    Contents& contents_;
    Emitter& emitter_;
    std::unordered_map<std::int32_t, Contents> saved_; // by label, from its first branch on
    bool in_repeat_ = false;
};

} // namespace kavrin::codegen
