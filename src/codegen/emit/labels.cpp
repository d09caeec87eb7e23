/*
 * Keeps the table of a function's labels and appends the lines that define or use them. Every
 * branch, loop branch and table word passes through write_record, which follows aliases to the
 * final label and counts the reference there. The pending label in the line buffer tells whether a
 * label stands directly before the next definition or branch, so each writer updates it after
 * appending. begin_function must come before a function's first label, since it empties the tables
 * and moves the name bases on.
 */
#include "codegen/emit/labels.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kavrin::codegen {
namespace {

constexpr std::int32_t max_label_number = 3499;

Line make_line(LineKind kind, Label label = {}) {
    Line line;
    line.kind = kind;
    line.label = label;
    return line;
}

} // namespace

void Labels::begin_function() {
    file_labels_.clear();
    own_labels_.clear();
    own_label_counter_ = struct_return_label.number;
    unreachable_ = false;
    lines_.set_pending_label({});

    ++function_ordinal_;
    // If the last function used labels up to 12, l_base_ grows by 12 and label 1 of the next one
    // is named L13. label_text therefore gives the right name only until the next begin_function.
    l_base_ += std::exchange(largest_used_, 0);
    ll_base_ += std::exchange(smallest_used_, 0);
}

LabelEntry& Labels::label_entry(Label label) {
    // The range is tested before the table grows, so a wild number cannot make it huge.
    if (label.number > max_label_number || label.number < -max_label_number) {
        diagnostics_.give_up_module("SOURCE MODULE TOO LARGE (LABEL TABLE OVERFLOW)");
    }
    std::vector<LabelEntry>& table = label.number < 0 ? own_labels_ : file_labels_;
    const auto index = static_cast<std::size_t>(std::abs(label.number));
    if (index >= table.size())
        table.resize(index + 1);
    return table[index];
}

Label Labels::final_label(Label label) {
    Label last = label;
    // With 1 -> 2 -> 3 -> 4, the first loop finds 4 and the second points 1, 2 and 3 straight at
    // it. Both rely on make_alias keeping chains free of cycles.
    while (const Label next = label_entry(last).forward)
        last = next;
    // Shorten the chain: a switch can have thousands of labels in a row.
    while (label != last)
        label = std::exchange(label_entry(label).forward, last);
    return last;
}

std::string Labels::label_text(Label label) const {
    // These two are named after the function's ordinal, so they are picked out before the sign of
    // the number is looked at.
    if (label == epilogue_label)
        return format("EPI0_%d", function_ordinal_);
    if (label == struct_return_label)
        return format("EPI1_%d", function_ordinal_);
    // ll_base_ is zero or negative like the numbers it shifts: label -10 with a base of -20
    // becomes LL30.
    if (label.number < 0)
        return format("LL%d", -(label.number + ll_base_));
    return format("L%d", label.number + l_base_);
}

void Labels::define_label(Label label, FlagsRegister flags) {
    // The pending label must be read before this label replaces it.
    if (const Label pending = lines_.pending_label())
        make_alias(pending, label);

    Line line = make_line(LineKind::label, label);
    // Set even when flags is empty: what the flags held before the label then counts as unknown
    // after it.
    line.sets_flags = true;
    line.flags = flags;
    lines_.append(std::move(line));
    lines_.set_pending_label(label);
    unreachable_ = false;

    LabelEntry& entry = label_entry(label);
    entry.defined = true;
    entry.expects_flags = flags.has_value();
    note_use(label);
}

Label Labels::write_branch_record(Condition condition, Label label) {
    if (!condition) {
        const Label pending = lines_.pending_label();
        // Under debug_restricted the label before the branch keeps its own identity.
        if (pending && !options_.debug_restricted)
            make_alias(pending, label);
        unreachable_ = true;
    }
    Line record = make_line(LineKind::branch);
    record.condition = condition;
    record.reads_flags = condition.has_value();
    return write_record(std::move(record), label);
}

Label Labels::write_loop_branch(Register counter, Label label) {
    Line record = make_line(LineKind::loop_branch);
    record.condition = Op::GE;
    record.reg = counter;
    // The branch tests the flags and leaves them describing the counter. Code after it stays
    // reachable, so unreachable_ is not touched.
    record.sets_flags = record.reads_flags = true;
    record.flags = FlagsOwner{counter};
    return write_record(std::move(record), label);
}

Label Labels::write_table_word(Label label) {
    return write_record(make_line(LineKind::table_word), label);
}

void Labels::begin_repeat(Label label) {
    // Called only for its range check and to make room in the table; a repeat block adds no
    // reference.
    label_entry(label);
    note_use(label);
    Line line = make_line(LineKind::repeat_block, label);
    line.sets_flags = true; // to unknown: control also comes from the end of the block
    lines_.append(std::move(line));
    lines_.set_pending_label({});
    unreachable_ = false;
}

void Labels::end_repeat(Label label) {
    label_entry(label);
    note_use(label);
    lines_.append(make_line(LineKind::repeat_end, label));
    lines_.set_pending_label({});
}

Label Labels::write_record(Line record, Label label) {
    const Label target = final_label(label);
    record.label = target;
    lines_.append(std::move(record));
    lines_.set_pending_label({});

    // The count goes to the end of the chain, not to the label that was asked for, so an alias
    // gains no reference here.
    LabelEntry& entry = label_entry(target);
    ++entry.count_;
    entry.referenced = true;
    note_use(target);
    return target;
}

void Labels::add_reference(Label label) {
    ++label_entry(label).count_;
}

void Labels::drop_reference(Label label) {
    --label_entry(label).count_;
}

Label Labels::retarget(Label label, bool is_kept) {
    // The line was counted under its old label, so that count falls even if the target is the
    // same.
    drop_reference(label);
    const Label target = final_label(label);
    if (is_kept)
        add_reference(target);
    return target;
}

// Chains stay free of cycles, so that following one always ends. A label that is defined twice
// (only damaged input does that) may already be an alias, and may be the one it would now point to.
void Labels::make_alias(Label alias, Label label) {
    // A label followed by a branch to itself is such a case: it stays a real label instead of its
    // own alias.
    const bool closes_cycle = label == alias || final_label(label) == alias;
    if (!closes_cycle)
        label_entry(alias).forward = label;
}

void Labels::note_use(Label label) {
    // Feeds the name bases in begin_function; a label that is written without being noted could
    // share its name with one of the next function.
    largest_used_ = std::max(largest_used_, label.number);
    smallest_used_ = std::min(smallest_used_, label.number);
}

} // namespace kavrin::codegen
