/*
 * Builds small expression trees by hand and compares the C-like text printed for them with the
 * text expected. The fixture makes the nodes in a zone of its own, and the tests pass them to
 * expr_text or stmt_line_text. Besides plain spelling, they pin down where parentheses go, how
 * long text is cut and how line numbers are padded.
 */
#include "opt/trace/expr_printer.h"

#include <gtest/gtest.h>

namespace kavrin::opt {
namespace {

using enum Op;

class ExprPrinter : public testing::Test {
protected:
    Node* name(std::string_view text, Type type = int_type) {
        Symbol* symbol = zone.make<Symbol>();
        symbol->name = text;
        symbol->stype = type;
        return trees.new_name(symbol);
    }
    Node* icon(std::int32_t value, Type type = int_type) { return trees.new_icon(value, type); }
    Node* node(Op op, Node* left, Node* right = nullptr, Type type = int_type) {
        return trees.new_node(op, left, right, type, word_bits);
    }
    Node* string(std::string_view bytes) {
        Node* constant = node(SCON, nullptr);
        constant->text = bytes;
        return constant;
    }

    Zone zone;
    // It is built on zone, so zone has to be declared first: members are constructed in that order
    // and destroyed in reverse.
    Trees trees{zone};
};

TEST_F(ExprPrinter, WritesTreesAsC) {
    const Type pointer = pointer_to(int_type);
    Node* a = name("_a");
    Node* b = name("_b");
    Node* p = name("_p", pointer);
    Label label{.index = 3};
    Node* target = trees.new_labelref(&label);
    // Minus groups to the left, so only a right operand that is itself a difference needs
    // parentheses. The string has an explicit length of 6 because it contains a zero byte, at
    // which the printed text stops. A CBRANCH jumps when its condition is false, so `a < b` is
    // printed reversed, as `a >= b`.
    const std::pair<const Node*, std::string_view> cases[] = {
        {node(MINUS, a, node(MINUS, b, a)), "a-(b-a);"},
        {node(MINUS, node(MINUS, a, b), a), "a-b-a;"},
        {node(MULT, node(PLUS, a, icon(-2)), icon(-3)), "(a-2)*(-3);"},
        {node(ASG, name("_odd_"), name("U$4")), "_odd_ = U$4;"},
        {node(ORB, icon(5, unsigned_type), icon(-1, unsigned_type)), "5u|0xffffffffu;"},
        {node(STDOT, trees.new_fcon("-1.5", float_type), a), "(-1.5F).a;"},
        {string({"a\"\n\x01\0b", 6}), R"("a\"\n\001";)"},
        {node(UMULT, node(PLUS, p, a, pointer)), "p[a];"},
        {node(UMULT, node(PLUSPLUS, p, icon(1), pointer)), "*p++1;"},
        {node(ASG, name("_q", pointer), node(PLUS, p, a, pointer)), "q = &p[a];"},
        {node(ASG, p, node(PLUS, p, a, pointer)), "p = p+a;"},
        {node(CALL, node(UAND, name("_f")), node(COMMA, a, b)), "f(a, b);"},
        {node(UCALL, p), "(*p)();"},
        {node(PCONV, icon(0), nullptr, pointer), "NULL;"},
        {node(PCONV, a, nullptr, int_type.derived(Derivation::DT_ARY).pointer_to()),
         "(int(*)[])a;"},
        {node(CBRANCH, node(LT, a, b), target), "if ( a >= b ) goto g3;"},
        {node(CBRANCH, node(ANDB, a, b), target), "if ( !(a&b) ) goto g3;"},
        {node(PCOMMA, node(ASG, a, a), node(ASG, b, b)), " PARALLEL ASSIGNMENTS: a = a, b = b;"},
    };
    for (const auto& [tree, text] : cases)
        EXPECT_EQ(expr_text(tree), text);
}

TEST_F(ExprPrinter, CutsALongTextOnce) {
    Node* sum = name("_abc");
    for (int i = 0; i < 1000; ++i)
        sum = node(PLUS, sum, name("_abc"));
    std::string fifty_terms;
    // Fifty terms of four characters make 200, after which the text is cut. The sum nests a
    // thousand levels deep on its left, yet the dots must appear a single time.
    for (int i = 0; i < 50; ++i)
        fifty_terms += "abc+";
    EXPECT_EQ(expr_text(sum), fifty_terms + "...;");
}

TEST_F(ExprPrinter, KeepsTheLineNumberColumnsAligned) {
    // The asterisks give way to digits: four with 999 and three with 1000 both make eight columns
    // before the tab.
    EXPECT_TRUE(stmt_line_text(icon(1), 999).starts_with("**** 999\t"));
    EXPECT_TRUE(stmt_line_text(icon(1), 1000).starts_with("*** 1000\t"));
}

} // namespace
} // namespace kavrin::opt
