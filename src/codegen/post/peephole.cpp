/*
 * Rewrites an entry together with its successors in the window. improve() asks window_peephole()
 * again after every success, because one rewrite can open the way for the next: a removed branch
 * gives back its label reference, and a label that nobody needs may then go too. Removed entries
 * are only marked, and the label counts in Labels are kept in step with them.
 */
#include "codegen/post/peephole.h"

#include "codegen/post/repeats.h"

namespace kavrin::codegen {
namespace {

bool defines(const WindowEntry* entry, Label label) {
    return entry && entry->kind == LineKind::label && entry->label == label;
}

} // namespace

void Peephole::improve(WindowEntry& entry) {
    while (!entry.removed && entry.in_chain && window_peephole(entry)) {
    }
}

bool Peephole::window_peephole(WindowEntry& entry) {
    if (entry.kind == LineKind::instruction)
        return false;
    WindowEntry* next = window_.next(entry);
    if (!next)
        return false;
    // Comes before the rules by kind, and takes one entry per call. The repeated calls clear
    // everything up to the first entry that must stay.
    if ((entry.is_jump() || entry.kind == LineKind::unreachable) && remove_dead_code(*next))
        return true;

    switch (entry.kind) {
    case LineKind::repeat_count:
        return repeat_peephole(window_, entry, options_) ||
               (next->kind == LineKind::label && remove_unused_label(*next));
    case LineKind::repeat_block: return repeat_peephole(window_, entry, options_);
    case LineKind::label: return remove_unused_label(entry);
    // RETS; EPI0: RETS -> EPI0: RETS
    case LineKind::ret:
        if (!defines(next, epilogue_label))
            return false;
        entry.removed = true; // it keeps its reference: control now falls into the label
        return true;
    case LineKind::branch:
    case LineKind::loop_branch: return improve_branch(entry, *next);
    default: return false;
    }
}

bool Peephole::remove_dead_code(WindowEntry& next) {
    // An entry with an end label closes a repeat block, and a needed label can be reached from
    // elsewhere, so neither is dead.
    if (next.end_label || next.kind == LineKind::asm_text ||
        (next.kind == LineKind::label && labels_.is_needed(next.label)))
        return false;
    return remove(next);
}

bool Peephole::remove_unused_label(WindowEntry& label) {
    const bool in_epilogue = label.label == epilogue_label || label.label == struct_return_label;
    return !in_epilogue && !labels_.is_needed(label.label) && remove(label);
}

bool Peephole::improve_branch(WindowEntry& branch, WindowEntry& next) {
    // A branch already written ahead of its slots can't be changed any more, and one that protects
    // SP is needed for its slots, even if it leads nowhere.
    if (branch.delay == Delay::written || branch.protects_sp)
        return false;
    // B L; L: -> L:
    if (defines(&next, branch.label))
        return branch.kind == LineKind::branch && remove(branch);
    // With the label out of the way, the next call sees what stands behind it and may invert the
    // branch.
    if (next.kind == LineKind::label) {
        return !labels_.is_needed(next.label) && !labels_.label_entry(next.label).referenced &&
               remove(next);
    }
    return invert_branch(branch, next);
}

// Bcc L; B M; L: -> B!cc M; L:
bool Peephole::invert_branch(WindowEntry& branch, WindowEntry& next) {
    // The second jump must be unconditional, since only one condition can be kept.
    if (!branch.condition || next.condition || !defines(window_.next(next), branch.label))
        return false;
    // A loop's branch also counts: DB has no other condition, and a return would not count at all.
    const bool can_invert = branch.kind == LineKind::branch
                                ? next.kind == LineKind::branch || next.kind == LineKind::ret
                                : next.kind == LineKind::branch && !is_address(branch.reg);
    if (!can_invert)
        return false;
    branch.condition = REV_COND(*branch.condition);
    if (next.kind == LineKind::ret)
        branch.kind = LineKind::ret;
    // After the swap `next` holds the label no longer jumped to, so remove() gives back that
    // reference and the other one moves over uncounted.
    std::swap(branch.label, next.label);
    return remove(next);
}

// Returns true so that callers can end a rule with it.
bool Peephole::remove(WindowEntry& entry) {
    if (entry.refers_to_label())
        labels_.drop_reference(entry.label);
    entry.removed = true;
    return true;
}

} // namespace kavrin::codegen
