// A node of an expression tree. The trees of a statement live in one NodePool, which is emptied
// when the statement is done; rewrites simply let go of the nodes they no longer need.
#pragma once

#include "codegen/input/symbol.h"
#include "codegen/label.h"
#include "codegen/register_set.h"
#include "codegen/tree/operators.h"
#include "common/host/arena.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kavrin::codegen {

// What generating a subtree takes; filled in by su_number.
struct Needs {
    std::uint8_t extended = 0; // registers of each kind
    std::uint8_t address = 0;
    bool has_call = false;
    bool has_runtime_call = false;
    bool is_memory_operand = false;
    RegisterSet reads; // the register variables that it names
    RegisterSet writes;

    bool has_any_call() const { return has_call || has_runtime_call; }
};

// What the parent wants of a subtree. The less it wants, the more the subtree can be simplified.
enum class Use : std::uint8_t {
    value,
    effect,  // nothing but its side effects
    truth,   // only whether it is zero
    place,   // the operand of &
    address, // a value that is dereferenced
};

// The simplifier's notes, which spare it a second walk over a subtree.
struct Memo {
    std::optional<Use> simplified_for;
    std::optional<bool> has_effect;
};

struct Node {
    Op op = Op::NOP;
    bool is_const = false;
    bool is_volatile = false;
    Needs needs;
    Memo memo;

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

inline bool is_register_variable(const Node& node) {
    return node.op == Op::VARDATA && node.symbol->is_in_register();
}

class NodePool {
public:
    Node* make_node(Op op, Node* left, Node* right, TypeWord type);
    Node* make_icon(std::int32_t value, TypeWord type);
    Node* copy_node(const Node& node); // shares the operands
    std::string_view keep_text(std::string_view text);
    void clear();

    // Since the pool was last emptied: no fewer than any tree in it has.
    std::size_t nodes_made() const { return nodes_made_; }

private:
    Arena arena_;
    std::size_t nodes_made_ = 0;
};

// Whether the node's own operation does more than yield a value.
bool node_has_effect(Node& node);
bool tree_has_effect(Node& tree);

// Whether two trees without side effects have the same value.
bool same_tree(const Node* a, const Node* b);

// The type in which a two-operand node computes.
TypeWord operation_type(const Node& node);

} // namespace kavrin::codegen
