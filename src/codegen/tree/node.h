// A node of an expression tree. The trees of a statement live in one NodePool, which is emptied
// when the statement is done; rewrites simply let go of the nodes they no longer need.
#pragma once

#include "codegen/emit/label.h"
#include "codegen/input/symbol.h"
#include "codegen/tree/operators.h"
#include "common/host/arena.h"

#include <cstdint>
#include <string_view>

namespace kavrin::codegen {

// What generating a subtree takes; filled in by su_number.
struct Needs {
    std::uint8_t extended = 0; // registers of each kind
    std::uint8_t address = 0;
    bool has_call = false;
    bool has_runtime_call = false;
    bool is_memory_operand = false;
};

struct Node {
    Op op = Op::NOP;
    bool is_const = false;
    bool is_volatile = false;
    Needs needs;

    // A cast that needs no code leaves no node, only its type in `ty`. So `ty` is the type that
    // the parent sees, and `own_type` the one that the node was made with: the target of an SCONV,
    // the signedness of a bit field.
    TypeWord ty;
    TypeWord own_type;

    Node* left = nullptr;
    Node* right = nullptr;

    // Bits of the object (VARDATA, UMULT, STDOT, STREF, PREIND, POSTIND) or of the structure
    // (STASG, ARASG, STARG, STCALL, USTCALL); the number of cases of a SWITCH; else -1.
    std::int32_t sz = -1;
    std::int32_t offset = 0;       // words, for VARDATA, STDOT and STREF
    std::int32_t bit_position = 0; // of a bit field within its word
    std::int32_t value = 0;        // ICON, CASE; the range of a SWITCH; the count of a SKIP
    Label label;                   // LABEL, CASE
    int stack_arg_count = 0;       // CALL, STCALL: trailing arguments that never go in registers
    double float_value = 0;        // FCON
    std::string_view text;         // FCON in canonical form, SCON's bytes, the callee of an XCALL
    Symbol* symbol = nullptr;      // NAME, VARDATA; the tag of a structure operator

    OpClass cl() const { return op_class(op); }
    bool is_constant() const { return op == Op::ICON || op == Op::FCON; }
    bool is_icon(std::int32_t wanted) const { return op == Op::ICON && value == wanted; }
    bool is_truth_value() const { return cl() == OpClass::relational || cl() == OpClass::logical; }
    bool is_bit_field() const {
        const bool names_member = op == Op::VARDATA || op == Op::STDOT || op == Op::STREF;
        return names_member && sz > 0 && sz < word_bits;
    }
};

class NodePool {
public:
    Node* make_node(Op op, Node* left, Node* right, TypeWord type);
    Node* make_icon(std::int32_t value, TypeWord type);
    Node* copy_node(const Node& node); // shares the operands
    std::string_view keep_text(std::string_view text);
    void clear();

private:
    Arena arena_;
};

// The type in which a two-operand node computes.
TypeWord operation_type(const Node& node);

} // namespace kavrin::codegen
