// The temp file's notation for a line: "+N" or "-" when it sets the flags, "?" when it reads them,
// the letter of its kind, and its payload.
#include "codegen/emit/line.h"

#include "common/host/format.h"

namespace kavrin::codegen {
namespace {

// Added to the register number of a floating flags owner: register number 3 is written as +3 for
// an integer and +35 for a floating value. Register numbers must stay below 32 to keep the two
// apart.
constexpr int floating_mark = 32;

int number(Condition condition) {
    // No condition, as in an unconditional branch, is written as 0.
    return condition ? static_cast<int>(*condition) : 0;
}

// The fields of a candidate are small numbers, shifted into the printable characters.
char printable(int field) {
    // Field 0 becomes a space and 33 becomes 'A'; above 94 the result leaves printable ASCII.
    return static_cast<char>(' ' + field);
}

std::string operand_code(const OperandDesc& operand) {
    constexpr int indirect = 0x01, modified = 0x02, short_form = 0x04;
    constexpr int uses_ir0 = 0x08, uses_ir1 = 0x10, in_register = 0x20;
    // A register gives 0x20, written '@'. An indirect operand indexed by IR0 gives 0x01 | 0x04 |
    // 0x08 = 13, written '-'. Any index other than IR0 is marked as IR1.
    int flags = operand.is_register() ? in_register : indirect | short_form;
    flags |= operand.modifies ? modified : 0;
    if (operand.index)
        flags |= *operand.index == Register::IR0 ? uses_ir0 : uses_ir1;
    return {printable(flags), printable(number_of(operand.reg))};
}

std::string candidate_prefix(const PairCandidate& half) {
    // STI_COPY is written as a plain STI, and the closing 'T' alone keeps the difference.
    const bool copies = half.instr == Instr::STI_COPY;
    return format("|%c%c%c%s%s%c", half.floating ? 'F' : 'I',
                  printable(static_cast<int>(copies ? Instr::STI : half.instr)),
                  printable(number_of(half.destination)), operand_code(half.first),
                  operand_code(half.second), copies ? 'T' : 'F');
}

std::string flags_prefix(const Line& line) {
    std::string prefix;
    // A known owner takes precedence; "-" stands for flags that are set to something unknown. A
    // loop branch on register number 5 gets "+5?".
    if (line.flags) {
        prefix =
            format("+%d", number_of(line.flags->reg) + (line.flags->floating ? floating_mark : 0));
    } else if (line.sets_flags) {
        prefix = "-";
    }
    return line.reads_flags ? prefix + "?" : prefix;
}

std::string payload(const Line& line) {
    switch (line.kind) {
    case LineKind::stack_adjust: return format("\t%d\n", line.count.value_or(0));
    case LineKind::branch: return format("\t%d\t%d\n", number(line.condition), line.label.number);
    case LineKind::loop_branch:
        return format("\t%d\t%d\t%d\n", number(line.condition), line.label.number,
                      number_of(line.reg));
    case LineKind::register_branch:
        return format("\t%d\t%d\n", number(line.condition), number_of(line.reg));
    case LineKind::label:
    case LineKind::table_word:
    case LineKind::repeat_block:
    case LineKind::repeat_end: return format("\t%d\n", line.label.number);
    case LineKind::repeat_count: return format("\t%s\n", line.text);
    case LineKind::unreachable:
    case LineKind::prologue: return "\n";
    // Text is passed on unchanged, so it must bring its own newline.
    default: return line.text;
    }
}

} // namespace

std::string temp_file_text(const Line& line) {
    std::string text = flags_prefix(line);
    if (line.candidate)
        text += candidate_prefix(*line.candidate);
    // An instruction has no kind letter: its text follows the prefixes directly.
    if (line.kind != LineKind::instruction)
        text += static_cast<char>(line.kind);
    return text + payload(line);
}

} // namespace kavrin::codegen
