#include "codegen/post/repeats.h"

#include "codegen/emit/pairing.h"

#include <utility>

namespace kavrin::codegen {
namespace {

// A block of exactly two instructions that can be paired as `second || first`.
struct TurnedBlock {
    WindowEntry& first;
    WindowEntry& second;
    std::string pair;
};

std::optional<TurnedBlock> turn_block(Window& window, WindowEntry& start, const Options& options) {
    WindowEntry* first = window.next(start);
    WindowEntry* second = first ? window.next(*first) : nullptr;
    if (!second || second->end_label != start.label)
        return {};
    std::optional<std::string> pair = pair_parallel(*second, *first, options);
    if (!pair)
        return {};
    return TurnedBlock{*first, *second, std::move(*pair)};
}

// The block's start moves into the place of its first instruction, and the last round's second
// instruction follows the pair.
void repeat_pair(WindowEntry& start, TurnedBlock& block) {
    static_cast<Line&>(block.first) = start;
    block.second.text.insert(0, block.pair);
    block.second.candidate.reset();
}

// RPTB L; L: A -> RPTS; A
bool make_rpts(Window& window, WindowEntry& start, const Options& options) {
    WindowEntry* only = window.next(start);
    if (options.avoid_rpts || !only || only->end_label != start.label)
        return false;
    start.kind = LineKind::repeat_single;
    only->end_label = {};
    only->pinned = true;
    return true;
}

// LDI n,RC; RPTS -> RPTS n
bool merge_count(WindowEntry& count, WindowEntry& rpts) {
    rpts.text = std::move(count.text);
    count.removed = true;
    return true;
}

// LDI n,RC; RPTB { A; B } -> A; LDI n-1,RC; RPTB { B || A }; B
bool pipeline(Window& window, WindowEntry& count, WindowEntry& start, const Options& options) {
    if (count.count.value_or(0) < 1)
        return false;
    std::optional<TurnedBlock> block = turn_block(window, start, options);
    if (!block)
        return false;
    Line first = block->first;
    repeat_pair(start, *block);
    count.text = std::to_string(--*count.count);
    static_cast<Line&>(start) = std::exchange<Line>(count, std::move(first));
    return true;
}

// RPTB { MPY ..,Rm; ADD Rm,.. } -> LDI 0,Rm; RPTB { ADD || MPY }; ADD
bool pipeline_sum_of_products(Window& window, WindowEntry& start, const Options& options) {
    std::optional<TurnedBlock> block = turn_block(window, start, options);
    if (!block)
        return false;
    const PairCandidate multiply = *block->first.candidate;
    const PairCandidate add = *block->second.candidate;
    const Register product = multiply.destination;
    if (multiply.instr != Instr::MPYI || add.instr != Instr::ADDI || !reads_register(add, product))
        return false;
    // Clearing the product and adding it one more time must leave no trace.
    if (reads_register(multiply, product) || add.first.modifies || add.second.modifies)
        return false;
    repeat_pair(start, *block);
    static_cast<Line&>(start) = {
        .kind = LineKind::instruction,
        .text = format("\t%s\t%s,%s\n", mnemonic(Instr::LDI, multiply.floating),
                       multiply.floating ? "0.0" : "0", register_name(product))};
    return true;
}

} // namespace

bool repeat_peephole(Window& window, WindowEntry& entry, const Options& options) {
    if (entry.kind == LineKind::repeat_block)
        return make_rpts(window, entry, options) ||
               pipeline_sum_of_products(window, entry, options);

    WindowEntry& next = *window.next(entry);
    if (next.kind == LineKind::repeat_single)
        return merge_count(entry, next);
    return next.kind == LineKind::repeat_block &&
           (make_rpts(window, next, options) || pipeline(window, entry, next, options));
}

} // namespace kavrin::codegen
