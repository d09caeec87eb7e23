// The operators of the intermediate file, those that exist only inside the optimizer, and the facts
// about them that phases go by.
#pragma once

#include "common/ifile/operators.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kavrin::opt {

enum class Op : std::uint8_t {
#define KAVRIN_OPERATOR(name, number, ...) name = (number),
#include "common/ifile/operators.def"
    RECIP = 28,     // 1/x, so that dividing twice by x shares the division
    CSE_DUPE = 151, // repeats the value of its left operand; its right operand is the repetition
    CSE_ORIG,       // its right operand, to be kept in the temporary on its left
    ASM,            // an asm statement or a comment
    IF,             // a two-way branch
    LABELDEF,       // defines a label, until the flow graph is built
    INITLOOP,       // marks where the counter of a counted loop gets its value
    IDENTITY,       // its operand, shielded from propagation
};

constexpr ifile::Op file_op(Op op) {
    return static_cast<ifile::Op>(op);
}

// Whether it may appear in an intermediate file.
constexpr bool is_public(Op op) {
    return ifile::info(file_op(op)).is_assigned;
}

enum class OpClass : std::uint8_t { other, pure, assignment, control };

struct OpFacts {
    OpClass opclass = OpClass::other;
    Op swapped = Op::NOP;  // what gives the same with the operands exchanged
    Op negated = Op::NOP;  // of a relation
    Op compound = Op::NOP; // + -> +=
    Op plain = Op::NOP;    // += -> +
};

inline constexpr std::array<OpFacts, 256> op_facts = [] {
    using enum Op;
    std::array<OpFacts, 256> table;
    const auto row = [&](Op op) -> OpFacts& { return table[static_cast<std::size_t>(op)]; };
    using Pairs = std::initializer_list<std::array<Op, 2>>;

    for (Op op :
         {LABEL,  NAME,  SCON,    ICON,  FCON,  PLUS,   MINUS,    UMINUS,   MULT,    UMULT, ANDB,
          UAND,   ORB,   XORB,    QUEST, COLON, ANDAND, OROR,     ABS,      DEFAULT, CASE,  COMMA,
          DIV,    MOD,   SLL,     SRL,   STDOT, STREF,  EXCLAIM,  NOTB,     EQ,      NEQ,   LE,
          LT,     GE,    GT,      ULE,   ULT,   UGE,    UGT,      STARG,    SCONV,   PCONV, PMCONV,
          PVCONV, ACONV, ENDINIT, SKIP,  SQRT,  SQR,    CSE_DUPE, CSE_ORIG, IDENTITY})
        row(op).opclass = OpClass::pure;
    for (Op op : {ASG, PLUSPLUS, MINMIN, STASG})
        row(op).opclass = OpClass::assignment;
    for (Op op : {RETURN, SWITCH, CBRANCH, BRANCH, URETURN, IF, LABELDEF})
        row(op).opclass = OpClass::control;

    for (auto pair : Pairs{{PLUS, PLUSASG},
                           {MINUS, MINUSASG},
                           {MULT, MULTASG},
                           {DIV, DIVASG},
                           {MOD, MODASG},
                           {ANDB, ANDBASG},
                           {ORB, ORBASG},
                           {XORB, XORBASG},
                           {SLL, SLLASG},
                           {SRL, SRLASG}}) {
        row(pair[0]).compound = pair[1];
        row(pair[1]).plain = pair[0];
        row(pair[1]).opclass = OpClass::assignment;
    }
    for (Op op : {PLUS, MULT, ANDB, ORB, XORB, EQ, NEQ})
        row(op).swapped = op;
    for (auto pair : Pairs{{LT, GT}, {LE, GE}, {ULT, UGT}, {ULE, UGE}}) {
        row(pair[0]).swapped = pair[1];
        row(pair[1]).swapped = pair[0];
    }
    for (auto pair : Pairs{{EQ, NEQ}, {LT, GE}, {LE, GT}, {ULT, UGE}, {ULE, UGT}}) {
        row(pair[0]).negated = pair[1];
        row(pair[1]).negated = pair[0];
    }
    return table;
}();

constexpr const OpFacts& facts(Op op) {
    return op_facts[static_cast<std::size_t>(op)];
}

constexpr std::optional<Op> unless_nop(Op op) {
    return op == Op::NOP ? std::nullopt : std::optional(op);
}

// a op b == b swapped_op(op) a
constexpr std::optional<Op> swapped_op(Op op) {
    return unless_nop(facts(op).swapped);
}

// + -> +=, for the ten operators that have such a form
constexpr std::optional<Op> compound_op(Op op) {
    return unless_nop(facts(op).compound);
}

// += -> +
constexpr Op plain_op(Op compound) {
    return facts(compound).plain;
}

// < -> >=
constexpr Op negated_relation(Op relation) {
    return facts(relation).negated;
}

// The operator itself has no effect; its operands may. Not so RECIP and COMMAOP.
constexpr bool is_pure(Op op) {
    return facts(op).opclass == OpClass::pure;
}

// =, op=, ++, -- and STASG.
constexpr bool is_assignment(Op op) {
    return facts(op).opclass == OpClass::assignment;
}

// Whatever writes to its left operand: the assignments and ARASG.
constexpr bool is_store(Op op) {
    return is_assignment(op) || op == Op::ARASG;
}

constexpr bool is_compound_assignment(Op op) {
    return facts(op).plain != Op::NOP;
}

constexpr bool is_increment(Op op) {
    return op == Op::PLUSPLUS || op == Op::MINMIN;
}

constexpr bool is_control(Op op) {
    return facts(op).opclass == OpClass::control;
}

constexpr bool is_commutative(Op op) {
    return swapped_op(op) == op;
}

constexpr bool is_relation(Op op) {
    return op >= Op::EQ && op <= Op::UGT;
}

constexpr bool is_unsigned_relation(Op op) {
    return op >= Op::ULE && op <= Op::UGT;
}

constexpr bool is_logical(Op op) {
    return op == Op::ANDAND || op == Op::OROR;
}

// It yields an int that is 0 or 1.
constexpr bool is_bool_op(Op op) {
    return is_relation(op) || is_logical(op) || op == Op::EXCLAIM;
}

constexpr bool is_call(Op op) {
    using enum Op;
    return op == CALL || op == UCALL || op == STCALL || op == USTCALL || op == XCALL ||
           op == UXCALL;
}

constexpr bool is_constant(Op op) {
    return op == Op::ICON || op == Op::FCON || op == Op::SCON;
}

// It designates an object.
constexpr bool is_access(Op op) {
    return op == Op::NAME || op == Op::UMULT || op == Op::STDOT || op == Op::STREF;
}

// It reaches an object through the pointer on its left.
constexpr bool is_indirection(Op op) {
    return op == Op::UMULT || op == Op::STREF;
}

} // namespace kavrin::opt
