// Expression trees. Nodes live in a zone and point without owning: phases share subtrees, overwrite
// nodes in place (`*node = *other`) and simply forget what they no longer need.
//
// The shapes that are not obvious:
//
//     IF(c, COMMA(LABEL true, LABEL false))     SWITCH(x, COMMA(COMMA(CASE, CASE), DEFAULT))
//     RETURN(NAME function, value)              CASE(ICON, LABEL)      DEFAULT(LABEL)
//     CALL(callee, COMMA(COMMA(a1, a2), a3))    XCALL(arguments), the callee's name in `text`
//     STDOT(struct, NAME member)                STREF(pointer, NAME member)
//     ASSERT(c, message) until output           PCOMMA(PCOMMA(ASG, ASG), ASG) copies the parameters
#pragma once

#include "opt/ir/block.h"
#include "opt/ir/operators.h"
#include "opt/ir/symbol.h"
#include "opt/ir/types.h"
#include "opt/ir/zone.h"

#include <cstdint>
#include <string_view>

namespace kavrin::opt {

inline constexpr std::int32_t no_size = -1;
inline constexpr int no_triple = -1;

struct Node {
    Op op{};
    Type type;  // the basic type and at most two derivations
    Type otype; // the type it was made with, before the simplifier mapped it; used for aliasing
    Qualifiers qual; // of the value itself, not of what it points to

    Node* left = nullptr;
    Node* right = nullptr;

    std::int32_t nsize = no_size; // bits of the value
    std::int32_t value = 0;       // ICON: the constant; SKIP: the gap; LOOP, ENDLOOP: which loop

    Symbol* symbol = nullptr; // NAME: the variable; STASG, STARG, STCALL, USTCALL: the tag
    Label* label = nullptr;   // LABEL, LABELDEF

    // SCON: its bytes, the final NUL included; FCON: the canonical numeral; ASM: the line;
    // XCALL, UXCALL: the callee; NAME: the name it had before it came to share a stack slot.
    std::string_view text;

    std::uint8_t stack_args = 0;   // CALL, STCALL: how many of the last arguments must be pushed
    std::uint8_t inline_depth = 0; // calls: how many integrations brought it here
    bool is_comment = false;       // ASM: a comment record, not an asm statement
    bool is_exact = false;         // DIV: it counts elements, so it leaves no remainder
    bool may_wrap = false;         // PLUS: regrouped, so it may overflow where the source did not

    // Stamps. Each means something only to the phase that sets it, and copies carry them along.
    int triple = no_triple; // global redundancy elimination and the loop phases after it
    int version = 0;        // copy propagation
    int value_number = 0;   // local redundancy elimination

    bool is(Op other) const { return op == other; }
    bool is_icon(std::int32_t constant) const { return op == Op::ICON && value == constant; }
    bool is_name_of(const Symbol* other) const { return op == Op::NAME && symbol == other; }

    // Const excludes volatile.
    bool is_volatile() const { return qual.has(Qualifier::is_volatile); }
    bool is_const() const { return qual == Qualifier::is_const; }

    // Of a LABEL: the block it leads to.
    Block* target() const { return label->block; }

    // Of an IF: its two LABELs.
    Node*& if_true() const { return right->left; }
    Node*& if_false() const { return right->right; }
};

// The operator that casts a scalar to the type.
constexpr Op conversion_to(Type type) {
    return type.is_derived() ? Op::PCONV : Op::SCONV;
}

// Makes nodes in a zone.
class Trees {
public:
    explicit Trees(Zone& zone) : zone_(zone) {}

    Node* new_node(Op op, Node* left, Node* right, Type type, std::int32_t nsize = no_size);
    // Makes a node that is no longer needed over into what new_node would make.
    static Node* renew_node(Node* node, Op op, Node* left, Node* right, Type type,
                            std::int32_t nsize = no_size);
    Node* new_icon(std::int32_t value, Type type);
    Node* new_fcon(std::string_view canonical_text, Type type); // copies the text
    Node* new_name(Symbol* symbol);

    // An ASG, or for a structure or union an STASG with the tag of whichever side shows it.
    Node* new_assign(Node* left, Node* right);

    Node* new_labelref(Label* label);
    Node* new_labeldef(Label* label);
    Node* new_branch(Label* label);
    Node* new_if(Node* condition, Label* if_true, Label* if_false);

    // A line of comment for the assembly output. Copies the text.
    Node* new_comment(std::string_view text);

    // Copies share texts, symbols and labels with their source; null gives null.
    Node* copy_node(const Node* node); // shares the operands too
    Node* copy_tree(const Node* tree);
    StmtList copy_stmt_list(const StmtList& stmts);

    // The node itself if these are its operands, else a copy that has them.
    Node* rebuild_node(Node* node, Node* left, Node* right);

    // A copy of the text that lives as long as the nodes.
    std::string_view save(std::string_view text) { return zone_.save(text); }

private:
    Zone& zone_;
};

} // namespace kavrin::opt
