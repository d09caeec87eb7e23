// The operators of the intermediate file, and those that kvgen's own rewrites add.
#pragma once

#include "common/ifile/operators.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kavrin::codegen {

enum class Op : std::uint8_t {
#define KAVRIN_OPERATOR(name, number, ...) name = (number),
#include "common/ifile/operators.def"
    RECIP = 150, // 1 / x
    ANDN = 152,  // x & ~y
    ANDNASG = 153,
    SQUEST = 154,  // a QUEST whose arms can be loaded conditionally
    PREIND = 156,  // *(p += step), the step an ICON
    POSTIND = 157, // *p, then p += step
    VARDATA = 168, // a variable, or a member of one
};

enum class OpClass : std::int8_t {
    other = 0,
    assignment = -1,
    arithmetic = -2,
    relational = -3, // the result is in the status flags
    leaf = -4,
    conversion = -5,
    call = -6,
    choice = -7,
    logical = -8,
    member = -9,
};

struct OperatorRow {
    std::string_view name;
    int arity = 0;
    OpClass cl = OpClass::other;
    bool is_compound_assignment = false;
};

inline constexpr auto operator_table = [] {
    using enum Op;
    std::array<OperatorRow, ifile::operator_table.size()> table;
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {ifile::operator_table[i].name, ifile::operator_table[i].children};

    const auto row = [&](Op op) -> OperatorRow& { return table[static_cast<std::size_t>(op)]; };
    row(RECIP) = {"RECIP", 1};
    row(ANDN) = {"ANDN", 2};
    row(ANDNASG) = {"ANDNASG", 2};
    row(SQUEST) = {"SQUEST", 2};
    row(PREIND) = {"PREIND", 2};
    row(POSTIND) = {"POSTIND", 2};
    row(VARDATA) = {"VARDATA", 0};

    const auto classify = [&](OpClass cl, std::initializer_list<Op> members) {
        for (const Op op : members)
            row(op).cl = cl;
    };
    classify(OpClass::assignment,
             {ASG, PLUSASG, MINUSASG, MULTASG, DIVASG, MODASG, ANDBASG, ORBASG, XORBASG, ANDNASG,
              SLLASG, SRLASG, PLUSPLUS, MINMIN, STASG, ARASG, PREIND, POSTIND});
    classify(OpClass::arithmetic,
             {PLUS, MINUS, MULT, DIV,    MOD, PMCONV, PVCONV, ANDB, ORB, XORB,
              ANDN, SLL,   SRL,  UMINUS, ABS, NOTB,   RECIP,  SQRT, SQR, COLON});
    classify(OpClass::relational, {EQ, NEQ, LE, LT, GE, GT, ULE, ULT, UGE, UGT, EXCLAIM});
    classify(OpClass::leaf, {LABEL, NAME, SCON, ICON, FCON, VARDATA});
    classify(OpClass::conversion, {SCONV, PCONV, ACONV});
    classify(OpClass::call, {CALL, UCALL, STCALL, USTCALL, XCALL, UXCALL});
    classify(OpClass::choice, {QUEST, SQUEST, CBRANCH});
    classify(OpClass::logical, {ANDAND, OROR});
    classify(OpClass::member, {STDOT, STREF, STARG});

    for (const Op op : {PLUSASG, MINUSASG, MULTASG, DIVASG, MODASG, ANDBASG, ORBASG, XORBASG,
                        ANDNASG, SLLASG, SRLASG})
        row(op).is_compound_assignment = true;
    return table;
}();

constexpr const OperatorRow& operator_row(Op op) {
    return operator_table[static_cast<std::size_t>(op)];
}

constexpr OpClass op_class(Op op) {
    return operator_row(op).cl;
}

template <class... Ops>
constexpr bool is_one_of(Op op, Ops... candidates) {
    return ((op == candidates) || ...);
}

constexpr bool is_compound_assignment(Op op) {
    return operator_row(op).is_compound_assignment;
}

// PLUSASG -> PLUS, and so on; any other operator stays. Each compound assignment is numbered right
// after its plain operator.
constexpr Op plain_operator(Op op) {
    return is_compound_assignment(op) ? static_cast<Op>(static_cast<int>(op) - 1) : op;
}

constexpr Op compound_assignment(Op plain) {
    return static_cast<Op>(static_cast<int>(plain) + 1);
}

struct RelationRow {
    Op complement;
    Op mirrored; // says the same of exchanged operands
    std::string_view condition;
};

inline constexpr auto relation_table = std::to_array<RelationRow>({
    {Op::NEQ, Op::EQ, "Z"},   // EQ
    {Op::EQ, Op::NEQ, "NZ"},  // NEQ
    {Op::GT, Op::GE, "LE"},   // LE
    {Op::GE, Op::GT, "LT"},   // LT
    {Op::LT, Op::LE, "GE"},   // GE
    {Op::LE, Op::LT, "GT"},   // GT
    {Op::UGT, Op::UGE, "LS"}, // ULE
    {Op::UGE, Op::UGT, "LO"}, // ULT
    {Op::ULT, Op::ULE, "HS"}, // UGE
    {Op::ULE, Op::ULT, "HI"}, // UGT
});

constexpr bool is_relation(Op op) {
    return op >= Op::EQ && op <= Op::UGT;
}

constexpr const RelationRow& relation_row(Op relation) {
    return relation_table[static_cast<std::size_t>(relation) - static_cast<std::size_t>(Op::EQ)];
}

// a < b -> a >= b
constexpr Op REV_COND(Op relation) {
    return relation_row(relation).complement;
}

// a < b -> b > a
constexpr Op NEG_COND(Op relation) {
    return relation_row(relation).mirrored;
}

// Whether the relation holds between two words.
constexpr bool relation_holds(Op relation, std::int32_t a, std::int32_t b) {
    const auto unsigned_a = static_cast<std::uint32_t>(a);
    const auto unsigned_b = static_cast<std::uint32_t>(b);
    switch (relation) {
    case Op::EQ: return a == b;
    case Op::NEQ: return a != b;
    case Op::LE: return a <= b;
    case Op::LT: return a < b;
    case Op::GE: return a >= b;
    case Op::GT: return a > b;
    case Op::ULE: return unsigned_a <= unsigned_b;
    case Op::ULT: return unsigned_a < unsigned_b;
    case Op::UGE: return unsigned_a >= unsigned_b;
    default: return unsigned_a > unsigned_b;
    }
}

} // namespace kavrin::codegen
