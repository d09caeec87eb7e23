#include "link/script/expression.h"

#include "common/target/arithmetic.h"

namespace kavrin::link {
namespace {

class Evaluator {
public:
    Evaluator(Link& link, const Assignment& statement, std::optional<std::uint32_t> dot)
        : symbols_(link.symbols), report_(link.report), statement_(statement), dot_(dot) {}

    std::uint32_t evaluate(const ExprNode& root);

    // The output section that the value is relative to, or N_ABS.
    int result_section() const { return section_.value_or(coff::N_ABS); }

private:
    std::uint32_t operand(const ExprNode& node);
    std::uint32_t binary(ExprOp op, std::uint32_t left, std::uint32_t right);
    std::uint32_t divide(ExprOp op, std::int32_t left, std::int32_t right);
    std::uint32_t symbol_value(const ExprNode& name);
    std::uint32_t dot_value();
    std::uint32_t bound_dot_value();
    std::uint32_t align(const ExprNode& boundary);
    std::uint32_t physical_address(const ExprNode& node);

    // The part that failed counts as 0.
    std::uint32_t fail(std::string_view message) {
        report_.error(statement_.position, "%s", message);
        return 0;
    }

    SymbolTable& symbols_;
    Reporter& report_;
    const Assignment& statement_;
    std::optional<std::uint32_t> dot_;
    std::optional<int> section_; // none until an operand has been relative to a section
};

// Chains such as a + b + c + ... lean to the left and may be of any length, so the left spine is
// walked in a loop. All other nesting is bounded by the parser's stack.
std::uint32_t Evaluator::evaluate(const ExprNode& root) {
    std::vector<const ExprNode*> spine;
    const ExprNode* leftmost = &root;
    for (; leftmost->right; leftmost = leftmost->left)
        spine.push_back(leftmost);

    std::uint32_t value = operand(*leftmost);
    for (auto node = spine.rbegin(); node != spine.rend(); ++node)
        value = binary((*node)->op, value, evaluate(*(*node)->right));
    return value;
}

std::uint32_t Evaluator::operand(const ExprNode& node) {
    switch (node.op) {
    case ExprOp::constant: return node.payload;
    case ExprOp::name: return symbol_value(node);
    case ExprOp::dot: return dot_value();
    case ExprOp::align: return align(*node.left);
    case ExprOp::phy: return physical_address(*node.left);
    case ExprOp::negate: return 0 - evaluate(*node.left);
    case ExprOp::logical_not: return evaluate(*node.left) == 0;
    case ExprOp::complement: return ~evaluate(*node.left);
    default: return fail("illegal operator in expression");
    }
}

std::uint32_t Evaluator::binary(ExprOp op, std::uint32_t left, std::uint32_t right) {
    const auto signed_left = static_cast<std::int32_t>(left);
    const auto signed_right = static_cast<std::int32_t>(right);
    const std::uint32_t count = static_cast<std::uint16_t>(right);
    switch (op) {
    case ExprOp::add: return left + right;
    case ExprOp::subtract: return left - right;
    case ExprOp::multiply: return left * right;
    case ExprOp::divide:
    case ExprOp::remainder: return divide(op, signed_left, signed_right);
    case ExprOp::shift_left: return target::shift_left(signed_left, count);
    case ExprOp::shift_right: return target::shift_right_arithmetic(signed_left, count);
    case ExprOp::bit_and: return left & right;
    case ExprOp::bit_or: return left | right;
    case ExprOp::logical_and: return left != 0 && right != 0;
    case ExprOp::logical_or: return left != 0 || right != 0;
    case ExprOp::equal: return left == right;
    case ExprOp::not_equal: return left != right;
    case ExprOp::less: return signed_left < signed_right;
    case ExprOp::less_equal: return signed_left <= signed_right;
    case ExprOp::greater: return signed_left > signed_right;
    case ExprOp::greater_equal: return signed_left >= signed_right;
    default: return fail("illegal operator in expression");
    }
}

std::uint32_t Evaluator::divide(ExprOp op, std::int32_t left, std::int32_t right) {
    if (right == 0)
        return fail("division by zero in expression");
    return op == ExprOp::divide ? target::divide(left, right) : target::remainder(left, right);
}

std::uint32_t Evaluator::symbol_value(const ExprNode& name) {
    const GlobalSymbol& symbol = symbols_.getsym(name.payload);
    if (!symbol.is_defined())
        return fail("undefined symbol in expression");
    if (symbol.section_number > 0) // a second relative operand makes the result absolute
        section_ = section_ ? int{coff::N_ABS} : symbol.section_number;
    return symbol.output_value;
}

std::uint32_t Evaluator::dot_value() {
    if (statement_.dot_symbol != 0)
        return bound_dot_value();
    return dot_ ? *dot_ : fail("misuse of DOT symbol in assignment instruction");
}

std::uint32_t Evaluator::bound_dot_value() {
    const GlobalSymbol& symbol = symbols_.getsym(statement_.dot_symbol);
    if (!section_)
        section_ = symbol.dot_section->number;
    return low_word(symbol.dot_section->run_address + symbol.value);
}

std::uint32_t Evaluator::align(const ExprNode& boundary) {
    if (!dot_)
        return fail("ALIGN illegal in this context");
    const std::uint32_t mask = evaluate(boundary) - 1;
    return (*dot_ + mask) & ~mask;
}

std::uint32_t Evaluator::physical_address(const ExprNode& node) {
    if (dot_)
        return fail("illegal assignment of physical address to DOT");
    section_ = coff::N_ABS;
    if (node.op == ExprOp::dot) {
        return statement_.dot_symbol != 0 ? bound_dot_value()
                                          : fail("internal error: no symtab entry for DOT");
    }
    const GlobalSymbol& symbol = symbols_.getsym(node.payload);
    if (!symbol.is_defined())
        report_.error(statement_.position, "symbol %s is undefined", symbol.name);
    else if (!symbol.section && symbol.section_number == coff::N_ABS)
        report_.error(statement_.position, "phy of absolute symbol %s is illegal", symbol.name);
    return symbol.output_value;
}

void do_assignment(Link& link, const Assignment& assignment) {
    Evaluator evaluator(link, assignment, std::nullopt);
    const std::uint32_t value = evaluator.evaluate(*assignment.value);

    GlobalSymbol& symbol = link.symbols.getsym(assignment.target->payload);
    if (symbol.section) {
        link.report.warning(assignment.position, "symbol %s from file %s being redefined",
                            symbol.name, symbol.section->file->name);
    } else if (symbol.is_defined()) {
        link.report.warning(assignment.position, "absolute symbol %s being redefined", symbol.name);
    }
    symbol.output_value = value;
    symbol.section_number = evaluator.result_section();
    symbol.storage_class = StorageClass::C_EXT;
}

} // namespace

std::uint32_t evaluate_at(Link& link, const Assignment& assignment, std::uint32_t dot) {
    return Evaluator(link, assignment, dot).evaluate(*assignment.value);
}

void do_assignments(Link& link) {
    for (const Assignment& assignment : link.assignments) {
        if (!assignment.done)
            do_assignment(link, assignment);
    }
    link.trace.print(3, "\nEXPLIST data structures:");
}

} // namespace kavrin::link
