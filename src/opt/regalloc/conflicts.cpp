// A candidate conflicts with whatever is live where it is assigned. That is exact along the spine
// of a statement, where one thing follows from another (x = y = f(a)). Below an operator with two
// computed operands the order is the code generator's choice, so there everything that the
// statement reads, or assigns below that operator, counts as live throughout.
#include "opt/regalloc/conflicts.h"

#include "opt/regalloc/loop_weights.h"
#include "opt/target/preferences.h"

namespace kavrin::opt {
namespace {

using enum Op;

bool is_immediate(const Node* node) {
    return node->is(ICON) || node->is(FCON) || is_constant_address(node);
}

// What one instruction loads.
bool is_simple_value(const Node* value) {
    if (value->is(IDENTITY))
        value = value->left;
    return is_immediate(value) || value->is(SCON) || is_variable_address(value) ||
           (value->is(NAME) && value->symbol->level == parameter_level);
}

// The flags that its left operand has set can decide it. Any constant address counts as null here.
bool compares_with_zero(const Node* node) {
    return is_relation(node->op) && !is_unsigned_relation(node->op) &&
           (node->right->is_icon(0) || is_constant_address(node->right));
}

bool is_int_or_unsigned(Type type) {
    return type == int_type || type == unsigned_type;
}

// One can be copied to the other without a conversion.
bool same_representation(Type a, Type b) {
    return a == b || (a.is_pointer() && b.is_pointer()) ||
           (is_int_or_unsigned(a) && is_int_or_unsigned(b));
}

// The candidate that the node names or assigns.
const Symbol* candidate_yielded(const Node* node) {
    return candidate_named(is_assignment(node->op) ? node->left : node);
}

// x = e; if (x < 5)  ->  if ((x = e) < 5), so that the test can use the flags that e has set
void merge_test_assignment(StmtList& stmts) {
    Node* test = stmts.back().tree;
    if (!test->is(IF) || stmts.size() < 2)
        return;
    Node* condition = test->left;
    const bool compares =
        is_bool_op(condition->op) && condition->right && condition->right->is(ICON);
    Node*& tested = compares ? condition->left : test->left;
    Node*& earlier = std::prev(stmts.end(), 2)->tree;
    const bool assigns = is_compound_assignment(earlier->op) ||
                         (earlier->is(ASG) && !is_parameter_value(earlier->right));
    if (!assigns || !tested->is(NAME) || !earlier->left->is_name_of(tested->symbol) ||
        tested->symbol->is_volatile())
        return;
    tested = std::exchange(earlier, test);
    stmts.pop_back();
}

class ConflictBuilder {
public:
    ConflictBuilder(Function& fn, CandidateFacts& facts, const CallClobbers& clobbers)
        : fn_(fn), facts_(facts), clobbers_(clobbers), preferences_(fn, facts) {}

    void scan_block(Block& block);

private:
    enum class Order : bool { fixed, open };

    void collect_uses(const Node* node);
    void note_index(const Node* address);

    void walk_conflicts(const Node* node, Order order);
    const Node* visit(const Node* node, Order& order);
    const Node* visit_operands(const Node* node, Order& order);
    const Node* visit_assignment(const Node* assignment, Order order);
    void visit_loop_marker(const Symbol& counter, bool is_end);
    void open_order(const Node* node, Order& order);

    void note_operator(const Node* node, Order order);
    void note_implicit_calls(const Node* node, Order order);
    void note_call_clobbers(const Node* call, Order order);
    void note_param_copy(const Symbol& copy, const Symbol& parameter);
    void add_copy_preferences(const Symbol& target, const Node* value, Order order);
    const Symbol* add_preference(const Symbol& target, const Node* other);
    void mark_cc_needed(const Node* node);
    void mark_deref(const Node* node);

    // Adds to the set whatever may hold a value at this point.
    void add_live_to(BitSet& set, Order order) const {
        set |= live_;
        if (order == Order::open)
            (set |= stmt_uses_) |= open_targets_;
    }

    void add_cost(const Symbol& symbol, int references) {
        facts_.cost[symbol.cand] += std::int64_t{references} * weight_;
    }

    Function& fn_;
    CandidateFacts& facts_;
    const CallClobbers& clobbers_;
    RegisterPreferences preferences_;
    BitSet live_;
    BitSet stmt_uses_{facts_.count};
    BitSet open_targets_{facts_.count}; // assigned where the order is open
    int weight_ = 1;
    bool in_rc_loop_ = false;
};

void ConflictBuilder::scan_block(Block& block) {
    live_ = block.live_out;
    weight_ = block_weight(block);
    merge_test_assignment(block.stmts);
    for (auto stmt = block.stmts.rbegin(); stmt != block.stmts.rend(); ++stmt) {
        stmt_uses_.clear();
        open_targets_.clear();
        collect_uses(stmt->tree);
        walk_conflicts(stmt->tree, Order::fixed);
        preferences_.pref_loop_counter(stmt->tree);
        if (block.loop_depth > 0)
            preferences_.pref_mult_acc(stmt->tree);
    }
}

void ConflictBuilder::collect_uses(const Node* node) {
    for (; node; node = node->left) {
        if (const Symbol* used = candidate_named(node))
            stmt_uses_.add(used->cand);
        if (node->is(UMULT))
            note_index(node->left);
        collect_uses(node->right);
        if (node->is(LOOP) || node->is(INITLOOP))
            return;
        if (assigns_variable(node)) {
            if (candidate_named(node->left) && !is_simple_value(node->right))
                facts_.simple_assign_set.remove(node->left->symbol->cand);
            return;
        }
    }
}

// *(p + i), *(p - i), *(p = p + i)
void ConflictBuilder::note_index(const Node* address) {
    if (assigns_variable(address) && address->right->left &&
        address->right->left->is_name_of(address->left->symbol))
        address = address->right;
    if (!is_sum(address))
        return;
    const Node* offset = is_int_or_unsigned(address->left->type) ? address->left : address->right;
    const Symbol* index = is_int_or_unsigned(offset->type) ? candidate_yielded(offset) : nullptr;
    if (index) {
        facts_.index_set.add(index->cand);
        add_cost(*index, 1);
    }
}

void ConflictBuilder::walk_conflicts(const Node* node, Order order) {
    while (node) {
        note_implicit_calls(node, order);
        node = visit(node, order);
    }
}

// Returns the operand with which the walk goes on.
const Node* ConflictBuilder::visit(const Node* node, Order& order) {
    switch (node->op) {
    case NAME:
        if (node->symbol->is_candidate()) {
            live_.add(node->symbol->cand);
            add_cost(*node->symbol, 1);
        }
        return nullptr;
    case ASG:
        if (node->left->is(NAME))
            return visit_assignment(node, order);
        break;
    case UMULT:
    case STREF: mark_deref(node->left); return node->left;
    case IF: mark_cc_needed(node->left); return node->left;
    case SWITCH:
    case STDOT: return node->left;
    case RETURN: return node->right;
    case PCOMMA:
        live_ |= stmt_uses_;
        walk_conflicts(node->right, order);
        return node->left;
    case COMMAOP:
        walk_conflicts(node->right, order);
        if (!node->right->is(ICON) && !node->right->is(FCON))
            open_order(node->left, order);
        return node->left;
    case LOOP: return nullptr;
    case INITLOOP:
    case ENDLOOP:
        if (const Symbol* counter = loop_counter(node); counter && counter->is_candidate()) {
            visit_loop_marker(*counter, node->is(ENDLOOP));
            if (facts_.rc_loop_set.contains(counter->cand))
                return node->right;
        }
        break;
    default: note_operator(node, order);
    }
    return visit_operands(node, order);
}

void ConflictBuilder::note_operator(const Node* node, Order order) {
    if (is_call(node->op)) {
        note_call_clobbers(node, order);
    } else if (compares_with_zero(node)) {
        mark_cc_needed(node->left);
    } else if (const Symbol* target = is_store(node->op) ? candidate_named(node->left) : nullptr) {
        add_cost(*target, is_increment(node->op) ? 1 : 0);
        add_live_to(facts_.conflicts[target->cand], order);
    }
}

const Node* ConflictBuilder::visit_operands(const Node* node, Order& order) {
    if (!node->right || is_immediate(node->right))
        return node->left;
    if (is_immediate(node->left))
        return node->right;
    open_order(node, order);
    walk_conflicts(node->right, order);
    return node->left;
}

// A variable assigned below `node` may get its value before any other part is evaluated.
void ConflictBuilder::open_order(const Node* node, Order& order) {
    if (std::exchange(order, Order::open) == Order::open)
        return;
    for_each_node(node, [&](const Node* part) {
        if (part->is(ASG) && candidate_named(part->left))
            open_targets_.add(part->left->symbol->cand);
    });
}

const Node* ConflictBuilder::visit_assignment(const Node* assignment, Order order) {
    const Symbol* target = candidate_named(assignment->left);
    if (!target)
        return assignment->right;
    if (is_parameter_copy(assignment)) {
        note_param_copy(*target, *skip_conversions(assignment->right)->symbol);
        return nullptr;
    }
    add_cost(*target, 1);
    add_copy_preferences(*target, assignment->right, order);
    add_live_to(facts_.conflicts[target->cand], order);
    if (order == Order::fixed || !stmt_uses_.contains(target->cand))
        live_.remove(target->cand);
    if (in_rc_loop_)
        facts_.repeat_conflict_set.add(target->cand);
    return assignment->right;
}

// Between its INITLOOP and its ENDLOOP, a repeat block's registers are for its counter alone.
void ConflictBuilder::visit_loop_marker(const Symbol& counter, bool is_end) {
    if (facts_.rc_loop_set.contains(counter.cand)) {
        in_rc_loop_ = is_end;
        live_.remove(counter.cand);
        facts_.repeat_conflict_set |= live_;
        live_.add(counter.cand); // in case it has to make do with another register
        add_cost(counter, is_end ? 2 : 0);
    } else if (is_end) {
        facts_.dbloop_set.add(counter.cand);
        facts_.cc_needed_set.add(counter.cand);
    }
}

void ConflictBuilder::note_implicit_calls(const Node* node, Order order) {
    if (needs_runtime_call(node)) {
        facts_.changed_regs |= repeat_registers;
        // The address in *p /= x is needed again behind the division.
        add_live_to(facts_.repeat_conflict_set,
                    is_compound_assignment(node->op) ? Order::open : order);
    }
    if (fn_.options.m71)
        for (const Register reg : m71_division_clobbers(node))
            add_live_to(facts_.reg_conflicts[reg], Order::open);
}

void ConflictBuilder::note_call_clobbers(const Node* call, Order order) {
    preferences_.pref_call_registers(call);
    add_live_to(facts_.call_live_set, order);
    const RegisterSet clobbered = clobbers_.of_call(call);
    facts_.changed_regs |= clobbered;
    for (const Register reg : clobbered)
        add_live_to(facts_.reg_conflicts[reg], order);
}

// The copies are made as one parallel move, so each stays live to conflict with the others. A
// parameter on the stack that is used once is best used where it is.
void ConflictBuilder::note_param_copy(const Symbol& copy, const Symbol& parameter) {
    const int cand = copy.cand;
    facts_.conflicts[cand] |= live_;
    live_.add(cand);
    facts_.param_copy_set.add(cand);

    std::int64_t& cost = facts_.cost[cand];
    const bool used_once = cost == 1 || (cost == 3 && facts_.deref_set.contains(cand)) ||
                           (cost == 2 && facts_.index_set.contains(cand));
    cost = used_once && !parameter.reg ? 1 : cost + 1;
    preferences_.pref_arg_register(copy, parameter);
}

void ConflictBuilder::add_copy_preferences(const Symbol& target, const Node* value, Order order) {
    const Type type = target.stype.node_part();
    while (value->is(IDENTITY) || (value->is(PCONV) && value->left->type.is_pointer()) ||
           (value->is(SCONV) && value->type == type))
        value = value->left;
    if (!same_representation(type, value->type))
        return;
    switch (value->op) {
    case NAME:
        // While two variables hold the same value they do not conflict.
        if (const Symbol* source = add_preference(target, value); source && order == Order::fixed)
            live_.remove(source->cand);
        return;
    case PLUS:
    case MINUS:
    case MULT:
    case ANDB:
    case ORB:
    case XORB: add_preference(target, value->right); [[fallthrough]];
    case UMULT:
    case STREF:
    case SLL:
    case SRL: add_preference(target, value->left); return;
    case ASG:
        add_preference(target, value->left);
        if (!is_bit_field(value->left)) // which cuts what passes through it
            add_copy_preferences(target, value->right, order);
        return;
    default: return;
    }
}

const Symbol* ConflictBuilder::add_preference(const Symbol& target, const Node* other) {
    const Symbol* partner = candidate_named(other);
    if (!partner || partner == &target || !same_representation(target.stype, partner->stype))
        return nullptr;
    facts_.preferences[target.cand].add(partner->cand);
    fn_.trace.print("\t'%s' preferenced to '%s'\n", target.name, partner->name);
    return partner;
}

void ConflictBuilder::mark_cc_needed(const Node* node) {
    if (is_assignment(node->op) && candidate_named(node->left))
        facts_.cc_needed_set.add(node->left->symbol->cand);
}

void ConflictBuilder::mark_deref(const Node* node) {
    for (; node->type.is_derived(); node = node->left) {
        if (const Symbol* pointer = candidate_named(node)) {
            facts_.deref_set.add(pointer->cand);
            add_cost(*pointer, 2);
        }
        if (node->is(PLUS) || node->is(ASG))
            mark_deref(node->right);
        else if (!node->is(PLUSASG) && !node->is(MINUS) && !node->is(MINUSASG) &&
                 !is_increment(node->op) && !node->is(PCONV))
            return;
    }
}

void make_symmetric(std::vector<BitSet>& relation) {
    for (int cand = 0; cand < std::ssize(relation); ++cand) {
        relation[cand].remove(cand);
        for (const int other : relation[cand])
            relation[other].add(cand);
    }
}

} // namespace

void build_conflicts(Function& fn, CandidateFacts& facts, const CallClobbers& clobbers) {
    ConflictBuilder builder(fn, facts, clobbers);
    for (Block* block : fn.cfg.backwards())
        builder.scan_block(*block);

    make_symmetric(facts.conflicts);
    make_symmetric(facts.preferences);
    for (int cand = 0; cand < facts.count; ++cand) {
        facts.preferences[cand] -= facts.conflicts[cand];
        // A computed value gains more from a register than one that is only loaded.
        if (facts.cost[cand] > 2 && !facts.simple_assign_set.contains(cand))
            facts.cost[cand] += facts.cost[cand] / 2;
    }
}

} // namespace kavrin::opt
