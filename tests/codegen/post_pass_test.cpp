// The post-pass on hand-made lines: sequences that C code gives only by chance.
#include "codegen/post/post_pass.h"

#include "common/host/text.h"

#include <gtest/gtest.h>

namespace kavrin::codegen {
namespace {

using enum Instr;
using enum Register;

constexpr TypeWord integer = BasicType::T_INT;
constexpr Label L1{1}, L2{2}, L3{3};

Operand at(Register base) {
    return indirect_operand(base, 0);
}
Operand stepping(Register base) {
    return indirect_operand(base, 1, Update::after);
}

class PostPass : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so label numbers start afresh here: the first
    // block that repeat() closes is LL3 in whichever test it stands.
    PostPass() { labels.begin_function(); }

    void op(Instr instr, const Operand& operand, Register reg) {
        lines.emit_instr(instr, integer, operand, reg);
    }
    // PUSH takes only its register, so the value given with it leaves no trace: op(PUSH, 0, R0)
    // prints as PUSH R0.
    void op(Instr instr, int value, Register reg) { op(instr, immediate_operand(value), reg); }
    void jump(Label label) { labels.write_branch_record({}, label); }
    void pair_of_loads() {
        op(LDI, at(AR0), R0);
        op(LDI, at(AR1), R1);
    }
    // The count is one less than the number of rounds, as RC wants it: 9 runs the body ten times,
    // and 0 runs it once.
    void repeat(const Operand& count, const std::function<void()>& body) {
        op(LDI, count, RC);
        // Takes a number even where the block becomes an RPTS and prints no label, and numbering
        // runs on across code() calls; so the second block of a test ends at LL4.
        const Label end = labels.new_label();
        labels.begin_repeat(end);
        body();
        labels.end_repeat(end);
    }

    // What the lines so far come to, on one line and without comments.
    std::string code() {
        struct : TextOutput {
            void drain(std::string_view bytes) override { text += bytes; }
            std::string text;
        } out;
        post_pass(lines.lines(), {}, labels, options, out);
        // The text reaches out.text only through drain(), so what is still buffered must be pushed
        // out before it is read.
        out.flush();
        // Lets a test call code() several times and see only the lines added since; the labels
        // keep their state.
        lines.lines().clear();

        std::string flat;
        for (const std::string_view line : split(out.text, "\n")) {
            for (const std::string_view word : split(line.substr(0, line.find(';')), " \t"))
                flat.append(word).append(" ");
            // Each word was followed by a space, so the semicolon goes in before the last one:
            // "LDI 0,R0 " becomes "LDI 0,R0; ". The return cuts the final two characters again.
            flat.insert(flat.size() - 1, ";");
        }
        return flat.substr(0, flat.size() - 2);
    }

    // Members are constructed in the order of declaration, and the later ones take the earlier
    // ones as arguments, so this order must stay.
    Options options;
    SilentConsole console;
    LineBuffer lines{options};
    Diagnostics diagnostics{options, console, lines};
    Labels labels{options, lines, diagnostics};
};

TEST_F(PostPass, JumpIsDelayedOverTwoOrThreeInstructions) {
    for (const Label label : {L1, L2, L3}) {
        labels.define_label(label);
        // One instruction before the jump to L1, two before L2, four before L3. One is too few for
        // a delayed branch; two are filled up with a NOP; of four, only the last three move behind
        // the BD, and LDI 0,R0 stays ahead of it.
        for (int i = 0; i < (label == L3 ? 4 : label.number); ++i)
            op(LDI, i, R0);
        jump(label);
    }
    EXPECT_EQ(code(), "L1:; LDI 0,R0; B L1; "
                      "L2:; BD L2; LDI 0,R0; NOP; LDI 1,R0; *** B L2; "
                      "L3:; LDI 0,R0; BD L3; LDI 1,R0; LDI 2,R0; LDI 3,R0; *** B L3");
}

TEST_F(PostPass, LoopBranchSuitsItsCounter) {
    labels.define_label(L1);
    for (const Register counter : {AR4, R4, BK})
        labels.write_loop_branch(counter, L1);
    // DB counts and branches in one instruction, but takes an address register. SUBI into R4
    // leaves flags that BGE can use; into BK it does not, hence the CMPI.
    EXPECT_EQ(code(), "L1:; DB AR4,L1; SUBI 1,R4; BGE L1; SUBI 1,BK; CMPI 0,BK; BGE L1");
}

// The SUBI of the count sets the flags itself. Moved further up, it would spoil what CMPI left for
// LDILT, or the borrow that SUBB takes in.
TEST_F(PostPass, CountDownStaysBehindWhatReadsTheFlags) {
    labels.define_label(L1);
    op(CMPI, 5, R1);
    op(LDIU, 0, R0);
    op(LDILT, 1, R0);
    op(PUSH, 0, R0);
    labels.write_loop_branch(R4, L1);
    EXPECT_EQ(code(), "L1:; CMPI 5,R1; LDIU 0,R0; LDILT 1,R0; PUSH R0; SUBI 1,R4; BGE L1");
    op(SUBB, 0, R0);
    op(PUSH, 0, R0);
    labels.write_loop_branch(R4, L1);
    EXPECT_EQ(code(), "SUBB 0,R0; PUSH R0; SUBI 1,R4; BGE L1");
}

// The branch to L1 only skips the jump to L2, so it is inverted and takes over that target, which
// threads on to L3 because both labels stand at one place. LDI 1,R0 can no longer be reached, and
// the jump to L3 leads to what follows anyway; both go, as do the labels that nothing uses.
TEST_F(PostPass, BranchesAreInvertedThreadedAndDropped) {
    labels.write_branch_record(Op::ULT, L1);
    jump(L2);
    op(LDI, 1, R0);
    labels.define_label(L1);
    op(LDI, 2, R0);
    op(LDI, 3, R0);
    jump(L3);
    labels.define_label(L2);
    labels.define_label(L3);
    op(LDI, 4, R0);
    EXPECT_EQ(code(), "BHS L3; LDI 2,R0; LDI 3,R0; L3:; LDI 4,R0");
}

TEST_F(PostPass, JumpsInACircleStayALoop) {
    labels.define_label(L1);
    jump(L2);
    labels.define_label(L2);
    jump(L1);
    EXPECT_EQ(code(), "L2:; B L2");
}

// Only damaged input defines a label twice; its chain must still come to an end.
TEST_F(PostPass, LabelDefinedTwiceStillEndsItsChain) {
    labels.define_label(L1);
    jump(L2);
    labels.define_label(L1);
    jump(L1);
    EXPECT_EQ(labels.final_label(L1), L2);
    EXPECT_EQ(code(), "B L2");
}

// The first two cancel out. The others come to -32770, beyond a signed 16-bit immediate, and are
// split into 32767 and 3.
TEST_F(PostPass, StackAdjustmentsMergeWithinTheImmediateField) {
    lines.adjust_stack(2);
    lines.adjust_stack(-2);
    lines.adjust_stack(-32769);
    lines.adjust_stack(-1);
    EXPECT_EQ(code(), "SUBI 32767,SP; SUBI 3,SP");
}

TEST_F(PostPass, RepeatBlockKeepsItsLastInstructionToItself) {
    options.avoid_rpts = true;
    repeat(immediate_operand(9), [&] { lines.adjust_stack(1); });
    // The ADDI in the block runs ten times and this runs once. Merged across the end of the block,
    // the sum would be applied in every round, or the block would lose its last instruction.
    lines.adjust_stack(-10);
    EXPECT_EQ(code(), "LDI 9,RC; RPTB LL3; LL3: ADDI 1,SP; SUBI 10,SP");
}

// RPTS repeats whatever instruction comes next. If ADDI moved into a delay slot, PUSH would be
// repeated in its place; so only PUSH is free to move, too little for a delayed branch.
TEST_F(PostPass, RepeatedInstructionFillsNoSlotOnceItsRptsIsWritten) {
    labels.define_label(L1);
    repeat(immediate_operand(9), [&] { op(ADDI, 1, R0); });
    for (int i = 0; i < 29; ++i)
        lines.blank_line();
    op(PUSH, 0, R0);
    jump(L1);
    EXPECT_EQ(code(), "L1:; RPTS 9; ADDI 1,R0; PUSH R0; B L1");
}

TEST_F(PostPass, Pairs) {
    pair_of_loads();
    EXPECT_EQ(code(), "LDI1 *AR0,R0; || LDI2 *AR1,R1");
    op(ADDI, at(AR0), R1);
    op(STI, at(AR1), R2);
    EXPECT_EQ(code(), "ADDI *AR0,R1; || STI R2,*AR1");
    lines.emit_instr3(MPYI, integer, at(AR0), at(AR1), R0);
    op(ADDI, register_operand(R3), R2);
    EXPECT_EQ(code(), "MPYI *AR0,*AR1,R0; || ADDI R3,R2");
}

TEST_F(PostPass, NoPairs) {
    struct Half {
        Instr instr;
        Operand operand;
        Register reg;
    };
    const std::pair<Half, Half> cases[] = {
        {{LDI, stepping(AR0), R0}, {LDI, at(AR0), R1}},            // the pointer has moved
        {{LDI, at(AR0), R0}, {LDI, at(AR1), R0}},                  // one destination
        {{LDI, at(AR0), R0}, {STI, at(AR1), R0}},                  // stores the result
        {{STI, at(AR0), R0}, {LDI, at(AR1), R1}},                  // may be the same word
        {{SUBI, at(AR0), R0}, {STI, at(AR1), R1}},                 // has no such encoding
        {{LDI, indirect_operand(AR0, 2), R0}, {LDI, at(AR1), R1}}, // neither has this
        {{LDI, at(AR0), R8}, {LDI, at(AR1), R1}},                  // nor this
    };
    for (const auto& [first, second] : cases) {
        op(first.instr, first.operand, first.reg);
        op(second.instr, second.operand, second.reg);
        // This also empties the buffer, so no instruction of one case can pair with one of the
        // next.
        const std::string text = code();
        EXPECT_EQ(text.find("||"), text.npos) << text;
    }
}

TEST_F(PostPass, FlagsThatAPairLeavesUndefinedAreRepaired) {
    pair_of_loads();
    labels.write_branch_record(Op::EQ, L1);
    pair_of_loads();
    jump(L1);
    labels.define_label(L2);
    labels.write_branch_record(Op::EQ, L2);
    pair_of_loads();
    // The owner says that code at L1 takes the flags as a test of R1. Both ways in must provide
    // that: the jump has its CMPI in the last delay slot, and the fall-through has one just before
    // the label.
    labels.define_label(L1, FlagsOwner{R1});
    EXPECT_EQ(code(), "LDI1 *AR0,R0; || LDI2 *AR1,R1; CMPI 0,R1; BZ L1; "
                      "BD L1; LDI1 *AR0,R0; || LDI2 *AR1,R1; NOP; CMPI 0,R1; *** B L1; "
                      "L2:; BZ L2; LDI1 *AR0,R0; || LDI2 *AR1,R1; CMPI 0,R1; L1:");
}

// Loading ahead reads the next word before the current one is stored, which gives another result
// if the store changes that word. STI_COPY allows it, a plain STI does not.
TEST_F(PostPass, OnlyAStructureCopyLoadsAheadOfItsStore) {
    const auto copy = [&](Instr store, int count) {
        repeat(immediate_operand(count), [&] {
            op(LDI, stepping(AR0), R0);
            op(store, stepping(AR1), R0);
        });
        return code();
    };
    // Ten words: one load ahead, nine rounds of RPTS 8 that store one word and load the next, and
    // one last store. With a count of 0 no round would be left between the two, so the plain block
    // stays.
    EXPECT_EQ(copy(STI_COPY, 9),
              "LDI *AR0++,R0; RPTS 8; STI R0,*AR1++; || LDI *AR0++,R0; STI R0,*AR1++");
    EXPECT_EQ(copy(STI, 9), "LDI 9,RC; RPTB LL4; LDI *AR0++,R0; LL4: STI R0,*AR1++");
    EXPECT_EQ(copy(STI_COPY, 0), "LDI 0,RC; RPTB LL5; LDI *AR0++,R0; LL5: STI R0,*AR1++");
}

TEST_F(PostPass, SumOfProductsTakesOneCycleARound) {
    const auto sum = [&](const Operand& factor, const Operand& term) {
        repeat(register_operand(R4), [&] {
            lines.emit_instr3(MPYI, integer, stepping(AR0), factor, R0);
            lines.emit_instr3(ADDI, integer, register_operand(R0), term, R2);
        });
        return code();
    };
    // Each ADDI adds the product of the round before, so R0 starts at 0 and the last product is
    // added after the loop. With 9 in R4, that makes ten multiplications and eleven additions, the
    // first of them adding 0.
    EXPECT_EQ(sum(stepping(AR1), register_operand(R2)),
              "LDI R4,RC; LDI 0,R0; RPTS; ADDI R0,R2; || MPYI *AR0++,*AR1++,R0; ADDI R0,R2");
    // The additional round would move AR1 once too often.
    EXPECT_EQ(sum(register_operand(R5), stepping(AR1)),
              "LDI R4,RC; RPTB LL4; MPYI *AR0++,R5,R0; LL4: ADDI R0,*AR1++,R2");
}

TEST_F(PostPass, EarlyModel71HidesSpInDelaySlots) {
    options.model = Model::m71;
    options.workarounds_71 = 1;
    labels.define_label(L1);
    lines.adjust_stack(3);
    op(LDI, 1, R0);
    lines.call("_f");
    lines.adjust_stack(-3);
    jump(L1);
    // The BD $+4 leads past its three slots to the CALL, where control would go anyway; it is
    // there only to put the change of SP into a slot. The jump to L1 is delayed for the same
    // reason, though a single instruction would otherwise leave it plain.
    EXPECT_EQ(code(), "L1:; BD $+4; ADDI 3,SP; NOP; LDI 1,R0; CALL _f; "
                      "BD L1; SUBI 3,SP; NOP; NOP; *** B L1");
}

} // namespace
} // namespace kavrin::codegen
