/*
 * Walks the trees of a statement from the root down and throws DamagedInput at the first shape
 * that is refused. check_statement takes the operators that may stand only at a root, with their
 * labels and lists, and hands the operands to check_expression, which refuses those operators
 * anywhere below. Argument and case lists go through check_list, because a COMMA link is no
 * expression itself. Nothing in the trees is changed.
 */
#include "codegen/tree/check.h"

#include <vector>

namespace kavrin::codegen {
namespace {

using enum Op;

bool has_storage(const Symbol& symbol) {
    using enum StorageClass;
    const StorageClass sclass = symbol.sclass;
    return symbol.is_in_frame() || symbol.is_in_register() || sclass == C_EXT || sclass == C_STAT ||
           sclass == C_EXTREF || sclass == C_USTATIC;
}

// A left-leaning chain of `link` nodes, or a single item.
template <class CheckItem>
void check_list(const Node& list, Op link, CheckItem check_item) {
    const Node* rest = &list;
    // The walk runs from the last item to the first: for ((a, b), c) it gives c, b, a.
    for (; rest->op == link; rest = rest->left)
        check_item(*rest->right);
    check_item(*rest);
}

void check_arguments(const Node& list) {
    // STARG is refused as an expression, so it is unwrapped here and only its operand is checked.
    check_list(list, COMMA, [](const Node& argument) {
        check_expression(argument.op == STARG ? *argument.left : argument);
    });
}

// The cases ascend, signed or unsigned, and agree with the count and the range in the SWITCH node.
void check_cases(const Node& dispatch) {
    std::vector<std::uint32_t> values; // the highest first
    // Since the last item comes first, DEFAULT passes only as the whole list or as its final item,
    // and so at most once.
    check_list(*dispatch.right, COMMA, [&](const Node& item) {
        if (item.op == CASE)
            values.push_back(static_cast<std::uint32_t>(item.value));
        else
            expect(item.op == DEFAULT && item.left->op == LABEL &&
                   (&item == dispatch.right || &item == dispatch.right->right));
    });
    expect(std::ssize(values) == dispatch.sz);
    // With a DEFAULT alone there is no lowest or highest case to compare.
    if (values.empty())
        return;
    const std::uint32_t lowest = values.back();
    expect(values.front() - lowest == static_cast<std::uint32_t>(dispatch.value));
    // Distances from the lowest case must fall strictly, which also refuses duplicates. Unsigned
    // wrapping makes this work for signed cases: -2, 1, 5 are held as 5, 1, -2 and give the
    // distances 7, 3, 0, with a range of 7.
    for (std::size_t i = 1; i < values.size(); ++i)
        expect(values[i] - lowest < values[i - 1] - lowest);
}

} // namespace

void check_statement(const Node& root) {
    switch (root.op) {
    case BRANCH: expect(root.left->op == LABEL); break;
    case LOOP:
    case ENDLOOP:
        expect(root.left->op == VARDATA && root.left->symbol->is_in_register());
        expect(root.right->op == LABEL);
        break;
    case CBRANCH:
        check_expression(*root.left);
        expect(root.right->op == LABEL);
        break;
    case SWITCH:
        check_expression(*root.left);
        check_cases(root);
        break;
    // The returned value is on the right; the VARDATA on the left is required with or without a
    // value.
    case RETURN: check_expression(*root.right); [[fallthrough]];
    case URETURN: expect(root.left->op == VARDATA); break;
    case PCOMMA: check_list(root, PCOMMA, check_expression); break;
    default: check_expression(root);
    }
}

void check_expression(const Node& node) {
    expect(!is_one_of(node.op, BRANCH, CBRANCH, LOOP, ENDLOOP, SWITCH, CASE, DEFAULT, RETURN,
                      URETURN, PCOMMA, LABEL, COLON, COMMA, STARG));
    // Checked before the operands are visited, for every operator of the class.
    if (node.cl() == OpClass::assignment)
        expect(is_one_of(node.left->op, VARDATA, UMULT, STREF, STDOT));

    switch (node.op) {
    case VARDATA: expect(has_storage(*node.symbol)); break;
    case STDOT:
    case STREF: check_expression(*node.left); break;
    case QUEST:
        // The COLON is passed over and its two arms are checked directly, as a COLON by itself is
        // refused above.
        expect(node.right->op == COLON);
        check_expression(*node.left);
        check_expression(*node.right->left);
        check_expression(*node.right->right);
        break;
    case CALL:
    case STCALL:
        check_expression(*node.left);
        check_arguments(*node.right);
        break;
    case XCALL: check_arguments(*node.left); break;
    default:
        if (node.left)
            check_expression(*node.left);
        if (node.right)
            check_expression(*node.right);
    }
}

} // namespace kavrin::codegen
