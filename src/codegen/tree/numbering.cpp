/*
 * Works out what each subtree takes to generate, and from that which operand of a node should go
 * first. su_number goes through the tree from the leaves up and fills in the needs of each node
 * from those of its operands. evaluation_order reads the needs of two operands and compares them
 * with the registers that are free. So su_number must have run on a tree, and must run again after
 * a rewrite, before an order is asked for.
 */
#include "codegen/tree/numbering.h"

#include <algorithm>
#include <optional>

namespace kavrin::codegen {
namespace {

void raise_to(std::uint8_t& count, std::uint8_t least) {
    count = std::max(count, least);
}

// Everything that either operand needs, as when their values never exist at the same time.
Needs either(const Needs& a, const Needs& b) {
    return {.extended = std::max(a.extended, b.extended),
            .address = std::max(a.address, b.address),
            .has_call = a.has_call || b.has_call,
            .has_runtime_call = a.has_runtime_call || b.has_runtime_call,
            .is_memory_operand = a.is_memory_operand || b.is_memory_operand,
            .reads = a.reads | b.reads,
            .writes = a.writes | b.writes};
}

// An indirect operand waits in an address register, any other in an extended one.
Needs both(const Needs& a, bool a_is_indirect, const Needs& b, bool b_is_indirect) {
    // The larger operand can go first and then hold one register, so needs of 2 and 1 make 2.
    // Equal needs leave no such choice: 2 and 2 make 3, and two leaves with 0 make 1. If the
    // operands wait in registers of different kinds, neither count grows.
    Needs needs = either(a, b);
    if (a.extended == b.extended && !a_is_indirect && !b_is_indirect)
        ++needs.extended;
    if (a.address == b.address && a_is_indirect && b_is_indirect)
        ++needs.address;
    return needs;
}

// True whenever a support routine may be called; a constant operand can still spare the call.
// Model 71 divides an unsigned value by a constant other than 0 in line; a divisor of 0 is left
// to the routine, which meets it at run time.
bool may_call_runtime(const Node& node, const Options& options) {
    // Compound assignments such as a *= b are judged by their plain operator.
    const Op op = plain_operator(node.op);
    if (op == Op::MULT)
        return !options.use_mpyi && !arithmetic_type(node).is_floating();
    if (op == Op::DIV && options.is_model_71()) {
        const bool divides_in_line = node.right->op == Op::ICON && node.right->value != 0 &&
                                     arithmetic_type(node).is_unsigned();
        return !divides_in_line;
    }
    return op == Op::DIV || op == Op::MOD;
}

// A leaf counts no register of its own; the node above it adds what it takes to load it.
Needs leaf_needs(const Node& node) {
    Needs needs;
    if (is_register_variable(node))
        needs.reads = node.symbol->reg();
    needs.is_memory_operand = node.op == Op::VARDATA && node.symbol->is_in_frame();
    return needs;
}

Needs indirection_needs(const Node& node) {
    Needs needs = node.left->needs;
    needs.is_memory_operand = true;
    // A pointer in a register variable needs no further register. Any other has to be loaded into
    // an address register, and one that is itself reached indirectly and then updated needs a
    // second, to keep the place it is stored back to.
    if (!is_register_variable(*node.left)) {
        const bool stores_back = node.cl() == OpClass::assignment && is_indirect(*node.left);
        raise_to(needs.address, stores_back ? 2 : 1);
    }
    return needs;
}

Needs unary_needs(const Node& node) {
    Needs needs = node.left->needs;
    if (is_one_of(node.op, Op::UMINUS, Op::EXCLAIM, Op::NOTB, Op::RECIP, Op::SCONV))
        raise_to(needs.extended, 1);
    // A conversion from or to an unsigned type takes a second register.
    if (node.op == Op::SCONV && (node.own_type.is_unsigned() || node.left->ty.is_unsigned()))
        raise_to(needs.extended, 2);
    if (node.op == Op::RECIP)
        needs.has_runtime_call = true;
    // The needs were taken over from the variable, but its address is not read from memory as its
    // value is.
    if (node.op == Op::UAND && node.left->op == Op::VARDATA)
        needs.is_memory_operand = false;
    return needs;
}

Needs binary_needs(const Node& node, bool is_address_sum, const Options& options) {
    Needs left = node.left->needs;
    Needs right = node.right->needs;
    if (is_one_of(node.op, Op::QUEST, Op::SQUEST, Op::COLON, Op::ANDAND, Op::OROR))
        return either(left, right);
    // The right operand holds only labels or cases, which are not computed.
    if (is_one_of(node.op, Op::SWITCH, Op::CBRANCH))
        return left;

    // The shifted value needs a register of its own. If the count takes 1, raising the left side
    // from 0 to 1 makes the total 2 instead of 1.
    if (is_one_of(node.op, Op::SLL, Op::SRL))
        raise_to(left.extended, 1);
    if (is_address_sum)
        raise_to(left.address, 1);
    // Both operands have to be in registers for the routine, so even two leaves come to 2. The
    // flag is set on one side only, since both() merges it into the result.
    if (may_call_runtime(node, options)) {
        raise_to(left.extended, 1);
        raise_to(right.extended, 1);
        left.has_runtime_call = true;
    }
    return both(left, is_address_sum || is_indirect(*node.left), right, is_indirect(*node.right));
}

// Whatever the arguments need, only the result is left once the call is over.
Needs call_needs(const Node& node) {
    const Needs operands =
        either(node.left ? node.left->needs : Needs(), node.right ? node.right->needs : Needs());
    // The variables that the arguments read and write still matter to the code around the call, so
    // they are passed up.
    return {.extended = 1, .has_call = true, .reads = operands.reads, .writes = operands.writes};
}

void number(Node& node, bool is_dereferenced, const Options& options) {
    // Only a sum whose parent dereferences it is computed in an address register. This passes down
    // through a constant displacement: in *((p + i) + 4) both sums are address sums, in *((p + i)
    // + j) only the outer one.
    const bool is_address_sum = is_dereferenced && is_one_of(node.op, Op::PLUS, Op::MINUS);
    if (node.left) {
        const bool dereferences = is_one_of(node.op, Op::UMULT, Op::STREF) ||
                                  (is_address_sum && node.right->op == Op::ICON);
        number(*node.left, dereferences, options);
    }
    if (node.right)
        number(*node.right, false, options);

    // The operands are numbered by now, which all these functions rely on. The order of the tests
    // counts: an indirect node goes by its pointer alone, even if it has a right operand too.
    if (node.cl() == OpClass::call)
        node.needs = call_needs(node);
    else if (!node.left)
        node.needs = leaf_needs(node);
    else if (is_indirect(node))
        node.needs = indirection_needs(node);
    else if (!node.right)
        node.needs = unary_needs(node);
    else
        node.needs = binary_needs(node, is_address_sum, options);

    // The leaf has already entered the variable as read, so an assignment to it appears in both
    // sets.
    if (node.cl() == OpClass::assignment && is_register_variable(*node.left))
        node.needs.writes |= node.left->symbol->reg();
}

// The operand for which the condition holds goes first; the left one if it holds for both.
std::optional<Order> first_if(bool left, bool right) {
    if (left)
        return Order::left_first;
    return right ? std::optional(Order::right_first) : std::nullopt;
}

// No value should have to survive a call.
std::optional<Order> calls_first(const Needs& left, const Needs& right) {
    // A kind of call decides only if one operand has it and the other does not. If both have a
    // real call, a runtime call in just one of them can still settle the order.
    if (left.has_call != right.has_call)
        return first_if(left.has_call, right.has_call);
    if (left.has_runtime_call != right.has_runtime_call)
        return first_if(left.has_runtime_call, right.has_runtime_call);
    return std::nullopt;
}

// A condition that comes second can steer the operation without ever becoming 0 or 1.
std::optional<Order> condition_last(const Node& node, FreeRegisters free) {
    const Op op = plain_operator(node.op);
    // The strict comparisons keep one register of each kind for the operand that waits: with 2
    // extended registers free, the condition may take 1.
    const auto fits = [&](const Node& operand, OpClass cl) {
        return operand.cl() == cl && operand.needs.extended < free.extended &&
               operand.needs.address < free.address;
    };
    const bool divides = op == Op::DIV || op == Op::MOD;
    // A logical operand on the left cannot come last in a division, a remainder or a shift, and a
    // relational one can do so only in a product. In (a < b) * x, x therefore goes first.
    if ((fits(*node.left, OpClass::logical) && !divides && op != Op::SLL && op != Op::SRL) ||
        (fits(*node.left, OpClass::relational) && op == Op::MULT))
        return Order::right_first;
    if ((fits(written_right_operand(node), OpClass::logical) && op != Op::ASG) ||
        (fits(*node.right, OpClass::relational) && (divides || op == Op::MULT)))
        return Order::left_first;
    return std::nullopt;
}

// The address of an assignment's target should not wait in a register.
bool target_last(const Node& node, FreeRegisters free) {
    // The value waits in an extended register while the target is addressed, so the target must
    // leave one free.
    const Needs& left = node.left->needs;
    return node.cl() == OpClass::assignment && left.extended < free.extended &&
           (is_indirect(*node.left) || (is_indirect(*node.right) && left.address >= free.address));
}

std::optional<Order> memory_operand_first(const Node& node, FreeRegisters free) {
    // The other operand must leave an extended register free, but it may use up the address
    // registers.
    const auto can_wait = [&](const Needs& operand, const Needs& other) {
        return operand.is_memory_operand && other.extended < free.extended &&
               other.address <= free.address;
    };
    return first_if(can_wait(node.left->needs, node.right->needs),
                    can_wait(node.right->needs, node.left->needs));
}

// An operand that takes all free registers of the kind that the other would wait in.
std::optional<Order> exhausting_first(const Node& node, FreeRegisters free) {
    // With 2 registers free and needs of 2 and 1, the first operand must go before the other,
    // whose waiting value would leave it only 1.
    const auto exhausts_extended = [&](const Node& operand, const Node& other) {
        return !is_indirect(other) &&
               operand.needs.extended >= std::max<int>(free.extended, other.needs.extended);
    };
    const auto exhausts_address = [&](const Node& operand, const Node& other) {
        return is_indirect(other) &&
               operand.needs.address >= std::max<int>(free.address, other.needs.address);
    };
    const Node& left = *node.left;
    const Node& right = *node.right;
    if (const auto order = first_if(exhausts_extended(left, right), exhausts_extended(right, left)))
        return order;
    return first_if(exhausts_address(left, right), exhausts_address(right, left));
}

} // namespace

// Nothing dereferences the root, so a sum there is never an address sum.
void su_number(Node& root, const Options& options) {
    number(root, false, options);
}

// Both operands must be present. The rules are asked in order of weight and the first that decides
// wins, so moving one changes the order for nodes that satisfy several.
Order evaluation_order(const Node& node, FreeRegisters free, bool wants_address) {
    const Needs& left = node.left->needs;
    const Needs& right = node.right->needs;
    if (const auto order = calls_first(left, right))
        return *order;
    if (const auto order = condition_last(node, free))
        return *order;
    if (target_last(node, free))
        return Order::right_first;
    // Without a wanted address the answer is ignored and the register counts below decide.
    if (const auto order = memory_operand_first(node, free); order && wants_address)
        return *order;
    if (const auto order = exhausting_first(node, free))
        return *order;
    // Extended registers are compared first, and address registers only break a tie. If both are
    // equal, the left operand goes first.
    const bool right_is_larger =
        std::pair(right.extended, right.address) > std::pair(left.extended, left.address);
    return right_is_larger ? Order::right_first : Order::left_first;
}

// C promotes an unsigned field narrower than int to a signed int. A field holding 6 that is
// divided by -2 must give -3, whereas an unsigned division would give 0, so the type of the right
// operand decides. For a positive constant both divisions agree, and the unsigned type stays,
// which lets may_call_runtime spare the call.
TypeWord arithmetic_type(const Node& node) {
    const bool sign_matters = is_one_of(node.op, Op::DIVASG, Op::MODASG) &&
                              !(node.right->op == Op::ICON && node.right->value > 0);
    const bool is_unsigned_field = node.left->is_bit_field() && node.left->ty.is_unsigned();
    return sign_matters && is_unsigned_field ? node.right->ty : operation_type(node);
}

} // namespace kavrin::codegen
