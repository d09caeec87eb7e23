// One line of a function's code on its way to the post-pass. Plain instructions are text already;
// branches, labels, stack adjustments and repeats stay symbolic, because the post-pass still
// moves, merges and removes them.
#pragma once

#include "codegen/emit/instructions.h"
#include "codegen/emit/operand.h"
#include "codegen/label.h"
#include "codegen/tree/operators.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kavrin::codegen {

// The register whose value the status flags describe, so that a compare with 0 can be left out.
struct FlagsOwner {
    Register reg;
    bool floating = false;

    bool operator==(const FlagsOwner&) const = default;
};
using FlagsRegister = std::optional<FlagsOwner>;

// A relational operator, or nothing for "always".
using Condition = std::optional<Op>;

// An instruction that could be one half of a parallel pair.
struct PairCandidate {
    Instr instr;
    bool floating;
    Register destination; // for a store, the register stored
    OperandDesc first;
    OperandDesc second;
};

// Each kind's value is the letter that marks it in the temp file.
enum class LineKind : char {
    instruction = '\t',
    reads_sp = 'm', // an instruction that has SP as its source
    fixed = 'U',    // an instruction that never moves into a delay slot
    stack_adjust = 'M',
    branch = 'J',
    loop_branch = 'E', // count `reg` down and branch while it is not negative
    register_branch = 'R',
    ret = 'T',
    label = 'L',
    table_word = 'S',
    unreachable = 'X', // control does not get here
    repeat_count = 'r',
    repeat_block = 'l',
    repeat_single = 's',
    repeat_end = 'e',
    asm_text = 'A',
    comment = 'K',
    directive = 'C',
    code_directive = 'c', // goes away with the code around it
    blank = '\n',
    prologue = 'P',
};

struct Line {
    LineKind kind = LineKind::blank;
    bool sets_flags = false;
    bool reads_flags = false;
    FlagsRegister flags; // what the flags describe afterwards, if the line sets them
    std::optional<PairCandidate> candidate;
    Condition condition;
    Register reg = Register::R0;
    Label label;
    std::optional<std::int32_t> count; // words of a stack adjustment; a decimal repeat count
    std::string text;                  // with its newline; for a repeat, the count operand

    // Whether the line counts as one of the references to `label`.
    bool refers_to_label() const {
        return kind == LineKind::branch || kind == LineKind::loop_branch || kind == LineKind::ret ||
               kind == LineKind::table_word;
    }
};

// The line as the temp file shows it.
std::string temp_file_text(const Line& line);

} // namespace kavrin::codegen
