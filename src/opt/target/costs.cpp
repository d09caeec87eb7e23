/*
 * Estimates size by counting tree nodes and tests whether constants fit an immediate field. The
 * limits for copying exits and unrolling loops are compared with the same node count, and a tree
 * with a call in it is priced beyond both.
 */
#include "opt/target/costs.h"

#include "common/host/text.h"
#include "opt/ir/tree_query.h"
#include "opt/trace/expr_printer.h"

#include <bit>

namespace kavrin::opt {
namespace {

constexpr int prohibitive_cost = 12345;

bool is_small_integer(std::int32_t value, Type type) {
    constexpr std::int32_t limit = 1 << 23;
    return value / limit == 0 || (value / limit == -1 && type.basic() < BasicType::T_UCHAR);
}

// The short floating format has a 4-bit exponent, and room for the upper half of a mantissa.
bool is_short_float(double value) {
    constexpr double smallest = 1.0 / 128;
    constexpr double largest = 256;
    // The range is lopsided: -256 is in and 256 is out, while 1/128 is in and -1/128 is out.
    const bool in_range = value == 0 || (value >= smallest && value < largest) ||
                          (value >= -largest && value < -smallest);
    // The lower half of the single-precision pattern must be empty. 1.5 is 0x3FC00000 and fits;
    // 0.1 is 0x3DCCCCCD and does not.
    return in_range && (std::bit_cast<std::uint32_t>(static_cast<float>(value)) & 0xFFFF) == 0;
}

// The number of nodes, added to `count`.
int tree_cost(const Node* tree, int count = 0) {
    const bool calls = any_node(tree, [&](const Node* node) {
        count += is_asm_comment(node) ? 0 : 1;
        return is_call(node->op) || node->is(Op::SQRT) || node->is(Op::ASSERT) ||
               node->is(Op::MEMCPY);
    });
    // The count so far is dropped, but the price exceeds every limit here, and later statements
    // only add to it.
    return calls ? prohibitive_cost : count;
}

} // namespace

bool is_small_constant(const Node* node) {
    if (node->is(Op::ICON))
        return is_small_integer(node->value, node->type);
    return node->is(Op::FCON) && node->type == float_type &&
           is_short_float(leading_double(node->text));
}

bool is_far_address(const Options& options, const Node* tree) {
    const Symbol* object = addressed_symbol(tree);
    return options.far_pointers && object && object->sclass == StorageClass::C_EXTREF;
}

bool is_simple_exit(const Node* tree) {
    constexpr int dear_condition = 16;
    if (tree->is(Op::RETURN))
        return tree->right->is(Op::NAME) || tree->right->is(Op::ICON);
    return tree->is(Op::IF) && tree_cost(tree->left) < dear_condition;
}

int loop_unrolling_factor(Trace& trace, const StmtList& body, std::int32_t count) {
    constexpr int most_copies = 5;
    constexpr int dear_body = 50;
    if (count < 2)
        return 1;
    int cost = 0;
    for (const Stmt& stmt : body) {
        cost = tree_cost(stmt.tree, cost);
        if (trace)
            trace.print("\tCumulative loop_unrolling_factor() cost=%d for %s\n", cost,
                        expr_text(stmt.tree));
    }
    // Unrolling is complete or not done at all. A count of 4 with a body of 30 nodes gives 4
    // copies; a count of 6, or a body of 50 nodes, gives 1. The cost is that of one copy, not of
    // the product.
    return count <= most_copies && cost < dear_body ? count : 1;
}

} // namespace kavrin::opt
