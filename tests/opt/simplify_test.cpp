#include "opt/simplify/simplify.h"

#include "common/host/program.h"
#include "opt/trace/expr_printer.h"

#include <gtest/gtest.h>

#include <functional>

namespace kavrin::opt {
namespace {

using enum Op;

// Rules that take turns nest, thousands deep, so the simplifier runs on kvtune's deep stack.
class DeepStack final : public Console {
public:
    static void run(std::function<void()> work) {
        DeepStack console(std::move(work));
        run_on_deep_stack(
            [](Arguments, Console& self) {
                static_cast<DeepStack&>(self).work_();
                return 0;
            },
            {}, console);
    }

private:
    explicit DeepStack(std::function<void()> work) : work_(std::move(work)) {}
    void drain(std::string_view /*bytes*/) override {}
    std::string read_line() override { return {}; }

    std::function<void()> work_;
};

// Trees that the reader refuses, built here to reach the simplifier: their constants never fold, so
// pairs of rules would take turns on them for ever.
class Simplifier : public testing::Test {
protected:
    Node* icon(std::int32_t value, Type type) { return fn.trees.new_icon(value, type); }
    Node* node(Op op, Node* left, Node* right, Type type) {
        return fn.trees.new_node(op, left, right, type);
    }

    Options options;
    SilentConsole console;
    Trace trace{console, nullptr, 0};
    Externals externals;
    Function fn{options, trace, externals};
};

TEST_F(Simplifier, StopsWhereRulesWouldUndoEachOther) {
    // (c - x) + y  ->  (c + y) - x  against  (x + c) - y  ->  (x - y) + c
    Node* inner = node(MINUS, node(MINUS, icon(4, int_type), icon(4, int_type), struct_type),
                       icon(4, int_type), enum_type);
    Node* difference = node(MINUS, icon(8, struct_type),
                            node(MINUS, inner, icon(4, void_type), struct_type), struct_type);
    // a * (k * c) + b * c  ->  (a * k + b) * c  against  (x + c1) * c  ->  x * c + c1 * c
    const Type character = BasicType::T_CHAR;
    Node* sum =
        node(PLUS, node(PMCONV, icon(4, int_type), icon(6, float_type), struct_type),
             node(PMCONV, icon(4, character), icon(4, character), struct_type), struct_type);
    DeepStack::run([&] {
        for (Node* tree : {difference, sum}) {
            Node* result = simplify_tree(fn, tree);
            ASSERT_NE(result, nullptr);
            EXPECT_TRUE(result->is(PLUS) || result->is(MINUS) || result->is(MULT))
                << opcode_name(result->op);
        }
    });
}

} // namespace
} // namespace kavrin::opt
