/*
 * Sizes instructions in pass 1 and encodes them in pass 2, with both passes advancing by the same
 * number of words. Pass 1 records at a word that two statements share it. Pass 2 looks that up at
 * each location, parks the first half in pass.open_pair without emitting anything, and emits the
 * common word when the second half arrives.
 */
#include "asm/instructions.h"

#include "asm/isa/encoders.h"
#include "asm/labels.h"

namespace kavrin::assembler {
namespace {

void size_instruction(Pass& pass, const Mnemonic& mnemonic) {
    Sections& sections = pass.sections;
    // A || line gets a word of its own if no word comes before it, or if that word is already a
    // pair.
    if (pass.statement.parallel && sections.location() != 0 && !sections.has_pair_before_location())
        sections.record_pair(mnemonic.operation);
    else
        sections.emit_word(0);
}

OperandParser begin_operands(Pass& pass, const Mnemonic& mnemonic) {
    if (mnemonic.instruction_class != InstructionClass::no_operands)
        pass.scanner.next();
    return {pass.scanner, pass.diagnostics, pass.evaluator, pass.module, mnemonic.traits};
}

void end_half(Pass& pass) {
    if (!pass.scanner.at_end())
        pass.report(Message::trailing_operands);
    pass.scanner.skip_rest();
    // complete_parallel_pair lists both lines of a pair itself.
    pass.statement.listed = true;
}

void assemble_single(Pass& pass, const Mnemonic& mnemonic) {
    OperandParser operands = begin_operands(pass, mnemonic);
    const InstructionWord word = encode_instruction(mnemonic, operands);

    Value listed = word.reference.target;
    listed.bits = word.bits;
    // The location has to be read before emit_word moves it on.
    pass.statement.fields = {pass.sections.location(), listed};
    pass.sections.add_relocation(word.reference);
    pass.sections.emit_word(word.bits);
}

void begin_parallel_pair(Pass& pass, const Mnemonic& mnemonic, std::string_view second_operation) {
    ParallelPair pair(mnemonic.operation, second_operation, pass.diagnostics);
    OperandParser operands = begin_operands(pass, mnemonic);
    pair.parse_first_half(operands);
    end_half(pass);

    const SourceLine line = pass.current_line();
    // The text is copied because the second half is read before it is used. The message is taken
    // out of the diagnostics and waits for the second half.
    pass.open_pair = {
        pair,       &pass.sections.current(),  pass.diagnostics.take_message(), line.position,
        line.depth, std::string(line.as_read), std::string(line.substituted)};
}

void complete_parallel_pair(Pass& pass, const Mnemonic& mnemonic) {
    OpenPair& first = *pass.open_pair;
    if (first.message)
        pass.report(*first.message);
    OperandParser operands = begin_operands(pass, mnemonic);
    first.pair.parse_second_half(operands);
    end_half(pass);

    if (pass.lists_lines()) {
        pass.listing.list_pair_line({first.position, first.depth, first.as_read, first.substituted},
                                    {pass.sections.location(), Value::of(first.pair.word())});
        pass.listing.list_pair_line(pass.current_line(), {});
    }
    // The message may concern either half, so the text of the first is shown too.
    if (pass.diagnostics.has_message())
        pass.assembly.console.print("%s\n", first.substituted);
    pass.sections.emit_word(first.pair.word());
    // This comes last, since `first` refers to what is being reset.
    pass.open_pair.reset();
}

void assemble_instruction(Pass& pass, const Mnemonic& mnemonic) {
    const PairPosition* pair = pass.sections.pair_at_location();
    if (pair && !pass.statement.parallel)
        return begin_parallel_pair(pass, mnemonic, pair->second_operation);
    // The first half emitted nothing, so the location still finds the same pair. The section is
    // compared because it may have been changed between the halves.
    if (pair && pass.open_pair && pass.open_pair->section == &pass.sections.current())
        return complete_parallel_pair(pass, mnemonic);
    if (pass.statement.parallel)
        pass.report(Message::missing_first_half);
    // A || line without a first half still fills one word, as it did in pass 1.
    assemble_single(pass, mnemonic);
}

} // namespace

void process_instruction(Pass& pass, const Mnemonic& mnemonic) {
    pass.instruction_seen = true;
    // The label must get the address of the instruction, so a word begun by smaller data is
    // finished first.
    pass.sections.flush_partial_word();
    define_statement_label(pass);
    if (pass.is_final())
        assemble_instruction(pass, mnemonic);
    else
        size_instruction(pass, mnemonic);
}

} // namespace kavrin::assembler
