/*
 * Plans what goes into the three words behind a delayed branch. delay_branch() looks back from a
 * new branch and takes older entries as its slots. protect_sp() looks forward from an entry that
 * touches SP and makes it and its followers the slots. Both leave their plan in the entries
 * themselves, as NOP counts, pins and links.
 */
#include "codegen/post/delay_slots.h"

#include <vector>

namespace kavrin::codegen {
namespace {

constexpr int delay_slots = 3;

bool can_fill_slot(const WindowEntry& entry) {
    const bool is_plain = entry.kind == LineKind::instruction ||
                          entry.kind == LineKind::repeat_count || entry.touches_sp();
    return is_plain && !entry.end_label && !entry.pinned;
}

// The NOPs that keep an instruction which touches SP far enough from the end of the slots.
int protecting_nops(const WindowEntry& entry, int words_behind) {
    // A stack adjustment right before the branch gets 2 NOPs and so uses up all three words; with
    // one word behind it, 1 NOP is enough.
    const int distance = entry.kind == LineKind::stack_adjust ? 2 : entry.touches_sp() ? 1 : 0;
    return std::max(distance - words_behind, 0);
}

struct Slot {
    WindowEntry* entry;
    int nops;
};

} // namespace

void delay_branch(Window& window, WindowEntry& branch, const Options& options) {
    if (options.workarounds_61 > 0 || options.debug_restricted)
        return;
    const bool guards_sp = options.workarounds_71 > 0;

    std::vector<Slot> slots; // the nearest first
    int words = 0;
    bool need_earlier_flags = false;
    for (WindowEntry* entry = window.previous(branch);
         entry && words < delay_slots && can_fill_slot(*entry); entry = window.previous(*entry)) {
        slots.push_back({entry, guards_sp ? protecting_nops(*entry, words) : 0});
        words += 1 + slots.back().nops;
        // Going backwards, an entry that sets flags serves the readers behind it, but its own
        // reading asks for still earlier flags.
        need_earlier_flags = entry->reads_flags || (need_earlier_flags && !entry->sets_flags);
    }
    // One NOP is worth it, two are not. And a loop's count-down would spoil the slots' flags.
    if (words < delay_slots - 1 || (need_earlier_flags && branch.sets_flags))
        return;

    // `words` is 2 or 3 here, so the oldest slot gets one filling NOP or none.
    slots.back().nops += delay_slots - words;
    slots.back().entry->delayed_branch = &branch;
    branch.delay = Delay::planned;
    for (const Slot& slot : slots) {
        slot.entry->nops = slot.nops;
        if (guards_sp && slot.entry->touches_sp()) {
            stack_adjust_text(*slot.entry);
            branch.protects_sp = true;
        }
    }
}

void protect_sp(Window& window, WindowEntry& entry) {
    stack_adjust_text(entry);
    WindowEntry* padded = &entry;
    int words = 1;
    for (WindowEntry* next = window.next(entry); next && words < delay_slots;
         next = window.next(*next)) {
        if (next->kind == LineKind::label)
            continue;
        // Only the entry right behind the first may share its slots: further back, too few words
        // would remain after it.
        const bool shares_protection = next->kind == LineKind::reads_sp && words == 1;
        if ((next->kind != LineKind::instruction && !shares_protection) || next->end_label ||
            next->delayed_branch)
            break;
        if (shares_protection) {
            stack_adjust_text(*next);
            padded = next;
        }
        // Pinned entries are barred from serving another branch as slots, from pairing and from
        // ending a repeat block.
        next->pinned = true;
        ++words;
    }
    // If one instruction followed, `words` is 2 and one NOP is added; if none did, two are.
    padded->nops = delay_slots - words;
}

void stack_adjust_text(WindowEntry& entry) {
    if (entry.kind == LineKind::stack_adjust) {
        const std::int32_t words = *entry.count;
        entry.text =
            words > 0 ? format("\tADDI\t%d,SP\n", words) : format("\tSUBI\t%d,SP\n", -words);
    }
    entry.kind = LineKind::instruction;
}

} // namespace kavrin::codegen
