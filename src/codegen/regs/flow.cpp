/*
 * Carries register contents along forward branches. A branch files the current state under its
 * target, further branches to the same label narrow it, and define_label takes it out again and
 * joins it with what falls in from above. A label with no state on file starts with nothing known.
 */
#include "codegen/regs/flow.h"

namespace kavrin::codegen {
namespace {

constexpr int trace_level_forgetting_at_labels = 2;

} // namespace

void Flow::begin_function() {
    saved_ = {};
    in_repeat_ = false;
    contents_.clear();
}

void Flow::define_label(Label label) {
    if (labels_.is_folded_away(label))
        return;
    const auto saved = saved_.extract(label.number);
    const LabelEntry& entry = labels_.label_entry(label);
    if (!saved || entry.kept || entry.is_backward_target ||
        options_.register_trace_level >= trace_level_forgetting_at_labels) {
        contents_.clear();
    } else if (labels_.is_unreachable()) {
        // Nothing falls in from above, so the saved state holds alone. It may date from inside a
        // block that has closed since.
        contents_ = std::move(saved.mapped());
        contents_.forget_closed_scopes();
    } else {
        contents_.merge_register_state(saved.mapped());
    }
    labels_.define_label(label, contents_.flags_register());
}

void Flow::branch(Label label) {
    save_register_state(labels_.write_branch_record(std::nullopt, label));
    contents_.clear();
}

void Flow::branch_if(Op relation, Label label) {
    save_register_state(labels_.write_branch_record(relation, label));
}

void Flow::loop_branch(Register counter, Label label) {
    // The counter changes whether or not the branch is taken, so this precedes the save.
    emitter_.clobber(counter);
    contents_.set_flags_register({});
    save_register_state(labels_.write_loop_branch(counter, label));
}

void Flow::table_word(Label label) {
    // Clearing first files an empty state, which leaves nothing known at the label.
    contents_.clear();
    save_register_state(labels_.write_table_word(label));
}

void Flow::begin_repeat(Label label) {
    labels_.begin_repeat(label);
    emitter_.mark_used(regs::repeat);
    contents_.clear();
    in_repeat_ = true;
}

// The post-pass may rearrange the block, and with it the last instruction to set the flags.
void Flow::end_repeat(Label label) {
    labels_.end_repeat(label);
    emitter_.clobber(regs::repeat);
    contents_.set_flags_register({});
    in_repeat_ = false;
}

void Flow::save_register_state(Label target) {
    // A label already defined has used its state, so a backward branch has nothing to add.
    if (labels_.label_entry(target).defined)
        return;
    const auto [state, is_first] = saved_.try_emplace(target.number, contents_);
    if (!is_first)
        state->second.merge_register_state(contents_);
}

} // namespace kavrin::codegen
