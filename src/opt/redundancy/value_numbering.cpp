// Right operands are numbered before left ones, but the code generator is free to choose another
// order, and a value that is kept is computed in front of its statement. So what a statement reads
// after it may have changed it gets a number that nothing else will have.
#include "opt/redundancy/value_numbering.h"

#include "opt/flow/addresses.h"
#include "opt/redundancy/forms.h"
#include "opt/redundancy/known_values.h"
#include "opt/target/costs.h"
#include "opt/trace/dumps.h"

#include <utility>

namespace kavrin::opt {
namespace {

using enum Op;

// What a statement may change, whatever the order of its parts.
class StatementEffects {
public:
    explicit StatementEffects(const Node* tree = nullptr) {
        for_each_node(tree, [this](const Node* node) {
            if (const Symbol* variable = assigned_variable(node))
                variables_.insert(variable);
            else if (is_store(node->op))
                stores_indirectly_ = true;
            else if (is_call(node->op))
                add_call(node);
        });
    }

    bool calls() const { return calls_; }
    bool assigned_in(const Symbol* variable) const {
        return variables_.contains(variable) || (variable->aliased && stores_indirectly_);
    }

private:
    // The callee may write through pointers, and a variable whose address is passed counts as
    // changed even if it is not marked aliased.
    void add_call(const Node* call) {
        calls_ = stores_indirectly_ = true;
        for (const Node* argument : call_arguments(call))
            if (const Symbol* variable = addressed_symbol(argument))
                variables_.insert(variable);
    }

    SymbolSet variables_;
    bool stores_indirectly_ = false;
    bool calls_ = false;
};

// The automatic variables that earlier statements have assigned each value to.
class Copies {
public:
    // Held back until the statement ends, because its other parts may be evaluated before the
    // variable has got the value.
    void add(const Node* name, int value) { pending_.emplace_back(value, name); }

    void end_statement() {
        for (const auto& [value, name] : pending_)
            by_value_[value].push_back(name);
        pending_.clear();
    }

    // The newest that still holds the value and is acceptable.
    template <class Accept>
    const Node* find(int value, const VariableValues& variables, Accept accept) {
        const auto found = by_value_.find(value);
        if (found == by_value_.end())
            return nullptr;
        std::vector<const Node*>& names = found->second;
        const auto holds = [&](const Node* name) { return variables.of(name->symbol) == value; };
        // Names that have lost the value are dropped from the end for good; one that gets it back
        // through an ASG is added again. Stale names further down are just skipped.
        while (!names.empty() && !holds(names.back()))
            names.pop_back();
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            if (holds(*name) && accept(*name))
                return *name;
        return nullptr;
    }

private:
    std::unordered_map<int, std::vector<const Node*>> by_value_;
    std::vector<std::pair<int, const Node*>> pending_;
};

// Whether the values of its operands decide its own.
bool follows_from_operands(Op op) {
    return (is_pure(op) && op != COMMA && op != STARG && op != ACONV && op != LABEL) || op == RECIP;
}

ExpressionKey operator_key(const Node* node) {
    // The right operand of an access names a member and is not evaluated, so its symbol goes into
    // the key instead of a value number.
    ExpressionKey key{.op = node->op, .type = node->type, .left = node->left->value_number};
    if (is_access(node->op))
        key.symbol = node->right ? node->right->symbol : nullptr;
    else if (node->right)
        key.right = node->right->value_number;
    // Sorting gives both orders of a commutative operator one key: with a numbered 3 and b
    // numbered 5, b + a turns (5, 3) into (3, 5).
    if (is_commutative(node->op) && key.left > key.right)
        std::swap(key.left, key.right);
    return key;
}

// Numbers the statements in order. variables_ knows what a variable holds now, computed_ which
// nodes can be reused, copies_ which automatic variables were assigned a value, and interned_ the
// numbers of constants and places. A node starts with a fresh number, which its handler replaces
// only when the value is known to be an earlier one, so in doubt it matches nothing.
class ValueNumbering {
public:
    explicit ValueNumbering(Function& fn) : fn_(fn) {}

    void number_statement(const Stmt& stmt) {
        stmt_ = &stmt;
        // Collected before numbering starts, which rewrites nodes and has to know of changes in
        // parts that it has not reached yet.
        effects_ = StatementEffects(stmt.tree);
        variables_.start_statement();
        value_number(stmt.tree);
        copies_.end_statement();
    }

    // copies_ and interned_ can stay: Copies::find() checks that a variable still holds the value,
    // and value numbers are not handed out twice.
    void forget_everything() {
        variables_.forget_all();
        computed_.truncate(0);
    }

private:
    // What there was when the numbering of a node began.
    struct Mark {
        // Entries from this index on were added while the node's own operands were numbered.
        std::size_t entries;
        // If side_effects_ has moved on from this, the node contains something that must be
        // evaluated and cannot be replaced.
        int side_effects;
    };

    int new_value() { return ++value_counter_; }
    Mark mark() const { return {computed_.size(), side_effects_}; }
    int interned(const ExpressionKey& key);

    void value_number(Node* node);
    void number_operands(Node* node);
    void number_name(Node* name);
    void number_operator(Node* node);
    void number_load(Node* load);
    void number_address(Node* address);
    int number_object(Node* object);
    void number_indirect_address(Node* indirection);
    void number_call(Node* call);
    void number_condition(Node* condition);

    void cse_ASG(Node* assignment);
    void assign_variable(Node* assignment);
    void number_store(Node* target);
    void forget_variable(const Symbol* variable);

    void undo_copy_propagation(Node* name);
    void look_up(Node* node, const ExpressionKey& key, Mark start);
    void make_CSE_DUPE(Node* node, Node* earlier);
    void rebase_address(Node* address, Mark start);

    Function& fn_;
    const Stmt* stmt_ = nullptr;
    StatementEffects effects_;
    VariableValues variables_;
    ComputedValues computed_;
    Copies copies_;
    ExpressionMap<int> interned_; // constants and places, which need no earlier node
    int value_counter_ = no_value;
    int side_effects_ = 0; // how many nodes so far must be evaluated for their own sake
};

int ValueNumbering::interned(const ExpressionKey& key) {
    // A new map entry is 0, and the test relies on no_value being that too. new_value() leaves the
    // map alone, so the reference stays valid.
    int& value = interned_[key];
    if (value == no_value)
        value = new_value();
    return value;
}

void ValueNumbering::value_number(Node* node) {
    node->value_number = new_value();
    switch (node->op) {
    case NAME: return number_name(node);
    case ICON: node->value_number = interned(constant_key(node)); return;
    case FCON:
    case SCON: return look_up(node, constant_key(node), mark());
    case UAND: return number_address(node);
    case UMULT:
    case STREF: return number_load(node);
    case ASG:
    case STASG:
    case ARASG: cse_ASG(node); break;
    case COMMAOP:
        value_number(node->left);
        value_number(node->right);
        node->value_number = node->right->value_number;
        break;
    case IF:
    case ASSERT:
    case NASSERT: number_condition(node->left); break;
    case SWITCH: value_number(node->left); break;
    case RETURN:
    case INITLOOP: value_number(node->right); break;
    case LOOP:
    case URETURN: break;
    default:
        if (follows_from_operands(node->op))
            return number_operator(node);
        if (is_call(node->op)) {
            number_call(node);
        } else if (is_assignment(node->op)) {
            value_number(node->right);
            number_store(node->left);
        } else {
            number_operands(node);
        }
    }
    if (!is_pure(node->op))
        ++side_effects_;
}

void ValueNumbering::number_operands(Node* node) {
    if (node->right && !is_access(node->op))
        value_number(node->right);
    if (node->left)
        value_number(node->left);
}

void ValueNumbering::number_name(Node* name) {
    if (name->symbol->is_volatile()) {
        // Counted as a side effect, so that no expression around it is looked up and the read
        // stays.
        ++side_effects_;
        if (name->symbol->aliased)
            variables_.forget_memory();
        return;
    }
    // The read may come before or after the change, so the name keeps its fresh number.
    if (variables_.changed_in_statement(name->symbol))
        return;
    if (const int held = variables_.of(name->symbol); held != no_value) {
        name->value_number = held;
        undo_copy_propagation(name);
    } else {
        variables_.learn(name->symbol, name->value_number);
    }
    // Tested after undo_copy_propagation(), which may have put an automatic variable in place of a
    // static one. A static that is read again with the same value becomes a repeat, which spares
    // the load.
    if (name->symbol->is_static_storage())
        look_up(name, {.op = NAME, .left = name->value_number, .symbol = name->symbol}, mark());
}

// x = v; ... v  ->  x = v; ... x     so that v need not stay alive, or be loaded again
void ValueNumbering::undo_copy_propagation(Node* name) {
    // The name itself is acceptable, so if it is the newest holder, the search ends there and
    // nothing changes. Another holder must not be assigned in this statement, since that could
    // happen before the read.
    const Node* copy = copies_.find(name->value_number, variables_, [&](const Node* holder) {
        return holder->type == name->type &&
               (holder->symbol == name->symbol || !effects_.assigned_in(holder->symbol));
    });
    if (!copy || copy->symbol == name->symbol)
        return;
    fn_.trace.print("\n\t======== (%d,%d) Undoing CP: '%s' ==> '%s'\n", stmt_->rel_line,
                    stmt_->line, name->symbol->name, copy->symbol->name);
    name->symbol = copy->symbol;
    set_qualifiers(name);
}

void ValueNumbering::number_operator(Node* node) {
    // Marked before the node counts itself, so that look_up() sees a difference for an impure or
    // volatile node and leaves it alone.
    const Mark start = mark();
    if (node->is(STDOT))
        set_qualifiers(node);
    if (!is_pure(node->op) || (node->is(STDOT) && node->is_volatile()))
        ++side_effects_;
    number_operands(node);
    if (node->left)
        look_up(node, operator_key(node), start);
}

void ValueNumbering::number_load(Node* load) {
    const Mark start = mark();
    // Asked now, because numbering the address below may rewrite it.
    const bool is_unchanging = reads_unchanging(load);
    set_qualifiers(load);
    if (load->is_volatile())
        ++side_effects_;
    number_indirect_address(load);

    ExpressionKey key = operator_key(load);
    // A load matches only one made at the same memory version: at version 4 the key holds 5. The 1
    // keeps version 0 apart from the 0 of unchanging memory, whose loads match at any version.
    key.value = is_unchanging ? 0 : variables_.memory_version() + 1;
    if (is_unchanging || !variables_.memory_changed_in_statement())
        look_up(load, key, start);
}

void ValueNumbering::number_indirect_address(Node* indirection) {
    const Mark start = mark();
    Node* address = indirection->left;
    value_number(address);
    // If the sum is the newest entry, it has just been entered as new. A repeat has already been
    // replaced by look_up().
    if (indirection->is(UMULT) && is_offset(address) && computed_.newest() == address)
        rebase_address(address, start);
}

void ValueNumbering::number_address(Node* address) {
    const Mark start = mark();
    const int place = number_object(address->left);
    look_up(address, {.op = UAND, .type = address->type, .left = place}, start);
}

// Numbers what is evaluated to find the object. The result stands for its place, not its contents.
int ValueNumbering::number_object(Node* object) {
    // For &s.m, the NAME s gets a number first, and s.m gets one from that number and the symbol
    // m, so the same path leads to the same number each time.
    ExpressionKey place{.op = object->op, .type = object->type};
    if (object->is(NAME)) {
        place.symbol = object->symbol;
    } else if (object->is(STDOT)) {
        place.left = number_object(object->left);
    } else if (is_indirection(object->op)) {
        number_indirect_address(object);
        place.left = object->left->value_number;
    } else {
        value_number(object);
        return object->value_number;
    }
    if (object->right)
        place.symbol = object->right->symbol;
    return interned(place);
}

void ValueNumbering::number_call(Node* call) {
    // Gathered before the arguments are numbered, because that may rewrite the nodes that show the
    // address.
    std::vector<const Symbol*> handed_over;
    for (const Node* argument : call_arguments(call))
        if (const Symbol* variable = addressed_symbol(argument))
            handed_over.push_back(variable);

    if (call->right)
        value_number(call->right); // the arguments of a CALL or STCALL
    if (call->is(XCALL))
        value_number(call->left); // its arguments
    else if (!call->is(UXCALL) && callee_name(call).empty())
        value_number(call->left); // a callee that is computed; a UXCALL has no operand

    // The arguments are evaluated before the callee runs, so its effects are noted after them. The
    // variables handed over are forgotten by name, whether marked aliased or not.
    variables_.note_call();
    for (const Symbol* variable : handed_over)
        variables_.forget(variable);
}

// A comparison that only decides a branch yields no value that could be kept.
void ValueNumbering::number_condition(Node* condition) {
    if (is_relation(condition->op))
        number_operands(condition);
    else
        value_number(condition);
}

void ValueNumbering::cse_ASG(Node* assignment) {
    Node* target = assignment->left;
    const Node* source = assignment->right;
    const Mark start = mark();
    value_number(assignment->right);

    // A call elsewhere in the statement may come first and change what the source reads.
    const bool is_certain = !effects_.calls() || side_effects_ != start.side_effects;
    // In g() + (x = y) the source counts no side effect although the statement has a call, so the
    // assignment keeps its fresh number. In x = f() the source counts the call itself, and x takes
    // the number of the result. A bit-field may cut the value, so it does not take the source's
    // number.
    if (assignment->type == source->type && is_scalar(source->type) && !is_bit_field(target) &&
        is_certain)
        assignment->value_number = source->value_number;

    if (!target->is(NAME)) {
        number_store(target);
    } else if (target->symbol->is_volatile()) {
        forget_variable(target->symbol);
        assignment->value_number = new_value();
    } else {
        assign_variable(assignment);
    }
}

void ValueNumbering::assign_variable(Node* assignment) {
    Node* name = assignment->left;
    const Symbol* variable = name->symbol;
    if (!variables_.changed_in_statement(variable))
        name->value_number = variables_.of(variable);
    // An unknown variable has no_value, which new_value() never hands out, so it cannot match
    // here.
    if (name->value_number == assignment->right->value_number)
        return; // it holds the value already, and the assignment will go
    // Forgetting comes first, or it would wipe out the value that is recorded next.
    forget_variable(variable);
    variables_.assign(variable, assignment->value_number);
    if (assignment->is(ASG) && !variable->is_static_storage())
        copies_.add(name, assignment->value_number);
}

void ValueNumbering::number_store(Node* target) {
    // A store to a.b.c is traced back to a, and the whole variable is forgotten, not just the
    // member.
    const Node* object = skip_members(target);
    if (object->is(NAME)) {
        forget_variable(object->symbol);
    } else if (is_indirection(object->op)) {
        // The address is worked out from memory as it was, so it is numbered before the store is
        // noted.
        number_object(target);
        variables_.note_indirect_store();
    } else {
        fn_.trace.console().print("\n\n!!! COMPILER (OPTIMIZER) ERROR IN 'cse_ASG' !!!\n\n");
    }
}

void ValueNumbering::forget_variable(const Symbol* variable) {
    variables_.forget(variable);
    // Loads through pointers may read an aliased variable, so they must not match older ones.
    if (variable->aliased)
        variables_.forget_memory();
}

void ValueNumbering::look_up(Node* node, const ExpressionKey& key, Mark start) {
    // A node with a side effect inside has to stay, so it is neither replaced nor offered to later
    // nodes.
    if (side_effects_ != start.side_effects)
        return;
    Node* earlier = computed_.find(key);
    if (!earlier)
        return computed_.enter(key, node);
    // The operands may now never be evaluated, so nothing later can take their values.
    computed_.truncate(start.entries);
    make_CSE_DUPE(node, earlier);
}

void ValueNumbering::make_CSE_DUPE(Node* node, Node* earlier) {
    Trace& trace = fn_.trace;
    node->value_number = earlier->value_number;
    trace.print("\n\t============== (%d,%d) 'make_CSE_DUPE' found this redundant:\n",
                stmt_->rel_line, stmt_->line);
    dump_tree(trace, node);
    trace.print("\n\t====================================================\n");

    const auto stays = [&](const Node* name) { return !effects_.assigned_in(name->symbol); };
    const Node* holder =
        worth_temp(earlier) ? copies_.find(earlier->value_number, variables_, stays) : nullptr;
    if (!holder) {
        // The copy must be taken before the node is changed. Afterwards, right holds the
        // expression as it was, and left points to the earlier node, which stays in its own tree.
        node->right = fn_.trees.copy_node(node);
        node->left = earlier;
        node->op = CSE_DUPE;
        return;
    }
    trace.print("\n\t======== (%d,%d) 'make_CSE_DUPE' is replacing this:\n", stmt_->rel_line,
                stmt_->line);
    dump_tree(trace, earlier);
    trace.print("\n\t======== with the following substitute:\n");
    dump_tree(trace, holder);
    trace.print("\n\t=======================================\n");
    *node = *name_in_place_of(fn_.trees, holder->symbol, node);
    node->value_number = earlier->value_number;
}

// *(x + k) -> *((x + k') + (k - k')), where x + k' has been computed and k is too far from x to be
// a displacement but near enough to k'
void ValueNumbering::rebase_address(Node* address, Mark start) {
    // With x + 1000 computed, x + 1004 becomes (x + 1000) + 4, provided that 1004 does not fit a
    // displacement and near_offset() finds the earlier sum.
    Node* offset = address->right;
    Node* earlier = fits_displacement(offset->value) ? nullptr : computed_.near_offset(address);
    if (!earlier)
        return;
    // This also removes the entry of the sum itself, which is about to change.
    computed_.truncate(start.entries);

    // With the constant first, the sum does not pass for a displacement that needs no temporary.
    Node* base = fn_.trees.new_node(PLUS, fn_.trees.copy_node(earlier->right), address->left,
                                    earlier->type, earlier->nsize);
    make_CSE_DUPE(base, earlier);
    offset->value -= earlier->right->value;
    value_number(offset);
    address->left = base;
    address->value_number = new_value();
}

// Judged by the first statement alone: a jump, a bare return or the return of an integer constant,
// converted to a pointer or not, leaves nothing to reuse.
bool is_worth_numbering(const Block* block) {
    const Node* first = block->first_tree();
    if (first->is(RETURN))
        return !(first->right->is(PCONV) ? first->right->left : first->right)->is(ICON);
    return !first->is(BRANCH) && !first->is(URETURN);
}

Block* next_to_number(Block* block) {
    do
        block = block->next;
    while (block && !is_worth_numbering(block));
    return block;
}

// A conversion that changes no bits is worth as much as what it converts.
bool is_worth_converting_once(const Node* conversion) {
    const Node* operand = conversion->left;
    const Node* seen = operand->is(CSE_DUPE) ? operand->right : operand;
    if (seen->is(ICON))
        return false;
    const bool keeps_bits = (conversion->type.is_pointer() && seen->type.is_pointer()) ||
                            (conversion->type.is_integral() && seen->type.is_integral());
    // Converting an automatic i without changing its bits is not worth a register, but the same
    // conversion of a static i saves a load and is.
    return !(seen->is(NAME) && keeps_bits) || worth_temp(seen);
}

} // namespace

void number_values(Function& fn) {
    ValueNumbering numbering(fn);
    for (Block* block = fn.cfg.first(); block;) {
        for (const Stmt& stmt : block->stmts)
            numbering.number_statement(stmt);
        Block* next = next_to_number(block);
        // The two blocks compared are those numbered one after the other, with the skipped ones
        // between them left out.
        if (!values_carry_on(block, next))
            numbering.forget_everything();
        block = next;
    }
}

bool worth_temp(const Node* node) {
    if (!is_scalar(node->type))
        return false;
    switch (node->op) {
    case NAME: return node->symbol->is_static_storage();
    case ICON: return false;
    // With a pointer p, p + 4 can be left to the displacement of an access, so it needs no
    // temporary.
    case PLUS: return !(node->type.is_pointer() && is_offset(node) && node->left->is(NAME));
    case UAND: return !addressed_symbol(node) || !addressed_symbol(node)->is_auto();
    case SCONV:
    case PCONV: return is_worth_converting_once(node);
    case IDENTITY: return !node->left->is(ICON);
    default: return true;
    }
}

} // namespace kavrin::opt
