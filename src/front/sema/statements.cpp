/*
 * Writes statements while they are being parsed, and keeps on a stack what the open ones need
 * later: labels, the condition and step of a loop, the cases of a switch. The end methods pop the
 * top entry, so calls must nest as the source does. Trees pass through emit_expression_statement,
 * which first writes a loop head that is still due and then drops the tree if control cannot get
 * there. Jumps clear is_reachable_ and defined labels set it again, so the order of these calls
 * decides what is written.
 */
#include "front/sema/statements.h"

#include "common/target/arithmetic.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kavrin::front {
namespace {

using enum BasicType;

// Takes one off `budget` for each node, and stops when it has run out.
bool fits_in(const Node* node, int& budget) {
    // Both subtrees draw on the same budget, so it limits the whole tree: 10 nodes fit, and an
    // 11th brings it to -1. An absent condition fits as well.
    return !node || (--budget >= 0 && fits_in(node->left, budget) && fits_in(node->right, budget));
}

// A small condition is written twice, which saves a jump on the way into the loop.
bool is_small_condition(const Node* condition) {
    constexpr int max_nodes = 10;
    int budget = max_nodes;
    return fits_in(condition, budget);
}

} // namespace

void Statements::init_statements() {
    label_counter_ = 0;
    is_reachable_ = true;
}

void Statements::release_nodes() {
    // A loop or switch uses its saved trees at its end, so nodes up to its mark must stay. An `if`
    // needs no such care, as its condition is written at the start.
    const Control* holder = innermost({Kind::loop, Kind::switch_statement});
    nodes_.release(holder ? holder->nodes_in_use : NodePool::Mark());
}

// Labels and jumps

Statements::Control& Statements::push_control(Kind kind) {
    constexpr std::size_t max_nesting = 32;
    // emit_loop_head looks at the top entry alone, so the head of an enclosing loop has to come
    // out before a new entry covers it.
    emit_loop_head();
    if (control_stack_.size() == max_nesting)
        context_.diagnostics.abort(msg::statements_too_deep);
    control_stack_.push_back({kind, nodes_.mark()});
    return control_stack_.back();
}

Statements::Control* Statements::innermost(std::initializer_list<Kind> kinds) {
    for (auto control = control_stack_.rbegin(); control != control_stack_.rend(); ++control)
        if (std::ranges::find(kinds, control->kind) != kinds.end())
            return &*control;
    return nullptr;
}

Statements::Label Statements::new_label() {
    // Numbers run up to 65535, the last that fits in 16 bits.
    if (label_counter_ == std::numeric_limits<std::uint16_t>::max())
        context_.diagnostics.abort(msg::limit_reached, "too many labels in one function");
    return ++label_counter_;
}

// Stores the new number through the reference, so later jumps to the same place share it.
Statements::Label Statements::use(Label& label) {
    return label != no_label ? label : label = new_label();
}

void Statements::define_label(Label label, bool is_case) {
    // Returning here leaves is_reachable_ alone: a place that nothing jumps to stays unreachable
    // after a jump.
    if (label == no_label)
        return;
    emit_loop_head();
    is_reachable_ = true;
    writer_.write_label(label, is_case);
}

Node* Statements::make_label_node(Label label) {
    Node* node = nodes_.make(Op::LABEL, T_INT);
    node->value = label;
    return node;
}

void Statements::emit_jump(Label label, Line line) {
    Node* branch = nodes_.make(Op::BRANCH, T_INT, make_label_node(label));
    if (line == Line::none)
        branch->line = 0;
    // Goes through the common path, so a jump in unreachable code is dropped like other trees.
    emit_expression_statement(branch);
    is_reachable_ = false;
}

// Jumps when the condition is zero or absent. `condition` is left as it was converted.
void Statements::emit_jump_unless(Node*& condition, Label label) {
    if (!condition || (condition->op == Op::ICON && condition->value == 0))
        return emit_jump(label, Line::of_source);
    if (condition->op == Op::ICON)
        return;
    Node* branch = expressions_.build_unary(Op::CBRANCH, condition);
    // For a loop this updates the saved condition, and end_loop negates the converted tree.
    condition = branch->left;
    branch->right = make_label_node(label);
    emit_expression_statement(branch);
}

// Simple statements

void Statements::emit_expression_statement(Node* tree) {
    // An absent expression leaves a due loop head waiting.
    if (!tree)
        return;
    folder_.fit_floating_constants(tree);
    emit_loop_head();
    if (is_reachable_)
        writer_.write_statement(tree);
}

void Statements::return_statement(Node* value) {
    Symbol& function = *symbols_.function();
    const Type result = function.type.is_function() ? function.type.inner() : Type::none();
    // The value is reported but kept, converted to void, so the statement still becomes a RETURN.
    // URETURN is for a return without a value.
    if (value && result.is_void()) {
        context_.diagnostics.report(msg::void_function_returns, function.spelling());
        value = conversions_.convert_to_type(conversions_.value_of(value), result);
    } else if (value) {
        value = checks_.convert_as_by_assignment(value, result, [&](bool are_pointers) {
            context_.diagnostics.report(
                are_pointers ? msg::return_pointer_disagrees.warning_if(context_.options.kr_mode)
                             : msg::return_type_disagrees,
                function.spelling());
        });
    }
    emit_expression_statement(
        nodes_.make(value ? Op::RETURN : Op::URETURN, result, nodes_.make_name(function), value));
    is_reachable_ = false;
}

// The text may hold a label.
void Statements::asm_statement(const Node* string) {
    emit_loop_head();
    is_reachable_ = true;
    writer_.write_asm(*string->text);
}

// if

void Statements::begin_if(Node* condition) {
    emit_jump_unless(condition, use(push_control(Kind::if_statement).next));
}

void Statements::begin_else() {
    Control& control = control_stack_.back();
    // A branch that ended in a jump needs no second one to the exit.
    if (is_reachable_)
        emit_jump(use(control.exit), Line::none);
    // Clearing `next` lets a following `else if` take a fresh label, and keeps end_if from
    // defining this one twice.
    define_label(std::exchange(control.next, no_label));
}

void Statements::begin_else_if(Node* condition) {
    begin_else();
    emit_jump_unless(condition, use(control_stack_.back().next));
}

void Statements::end_if() {
    define_label(control_stack_.back().next);
    define_label(control_stack_.back().exit);
    control_stack_.pop_back();
}

// Loops

void Statements::begin_loop(Node* init, Node* condition, Node* step) {
    emit_expression_statement(init);
    Control& loop = push_control(Kind::loop);
    loop.head_is_due = true;
    loop.condition = condition;
    loop.step = step;
}

void Statements::emit_loop_head() {
    // The flag is cleared first because the jumps and labels below lead back into this method.
    if (control_stack_.empty() || !std::exchange(control_stack_.back().head_is_due, false))
        return;
    Control& loop = control_stack_.back();
    loop.top = new_label();
    // An absent condition counts as small, so `for (;;)` gets just its top label here.
    if (!is_small_condition(loop.condition)) {
        // Without a step, `continue` and the test are the same place and share a label.
        loop.test = loop.step ? new_label() : use(loop.next);
        emit_jump(loop.test, Line::none);
    } else if (loop.condition) {
        emit_jump_unless(loop.condition, use(loop.exit));
        // Converting the condition may have made new nodes. The mark moves past them, so that they
        // last until end_loop.
        loop.nodes_in_use = nodes_.mark();
    }
    define_label(loop.top);
}

void Statements::end_loop(Node* do_condition) {
    Control& loop = control_stack_.back();
    // A label shared with the test is defined further down, just before the test.
    if (loop.next != loop.test)
        define_label(loop.next);
    emit_expression_statement(loop.step);

    // With nothing in the body, the test at the bottom is the only one.
    Node* condition = std::exchange(loop.condition, nullptr);
    // If the head is still due, the body and step wrote nothing. The condition has been taken out
    // of the entry, so no test is written at the top.
    emit_loop_head();

    if (!condition)
        condition = do_condition;
    Node* is_done = condition ? expressions_.build_unary(Op::EXCLAIM, condition) : nullptr;
    define_label(loop.test);
    // With no condition at all the jump is unconditional. Unless something jumps to the exit, what
    // follows the loop is then unreachable.
    emit_jump_unless(is_done, loop.top);
    define_label(loop.exit);
    control_stack_.pop_back();
}

// switch

void Statements::begin_switch(Node* selector) {
    Control& control = push_control(Kind::switch_statement);
    // The tree is built now, for its converted type, but written in end_switch, when the cases are
    // known.
    control.condition =
        expressions_.build_unary(Op::SWITCH, selector ? selector : nodes_.make_int_constant(0));
    control.nodes_in_use = nodes_.mark();
    // Leaves the body unreachable, so statements ahead of the first label are not written.
    emit_jump(use(control.top), Line::none);
}

void Statements::case_label(Node* value) {
    Control* control = innermost({Kind::switch_statement});
    if (!control)
        return context_.diagnostics.report(msg::misplaced_case);
    if (value->op != Op::ICON)
        return context_.diagnostics.report(msg::case_not_constant);

    emit_loop_head();
    const Label label = new_label();
    define_label(label, true);
    // The signedness of the selector decides the order of the keys: -1 comes before 0 if it is
    // signed, and after the other values if not.
    const std::int64_t key =
        target::as_number(value->value, control->condition->type.is_unsigned());
    // A duplicate is reported and still added, as the multimap allows.
    if (control->cases.contains(key))
        context_.diagnostics.report(msg::duplicate_case, value->value);
    control->cases.emplace(key, label);
    context_.memory.add(MemoryTag::cases, sizeof(*control->cases.begin()));
}

void Statements::default_label() {
    Control* control = innermost({Kind::switch_statement});
    if (!control)
        return context_.diagnostics.report(msg::misplaced_default);
    if (control->default_case != no_label)
        return context_.diagnostics.report(msg::duplicate_default);
    emit_loop_head();
    define_label(use(control->default_case), true);
}

void Statements::end_switch() {
    Control& control = control_stack_.back();
    // Keeps the end of the body from running into the dispatch.
    emit_jump(use(control.exit), Line::none);
    define_label(control.top);

    Node* dispatch = control.condition;
    dispatch->count = control.cases.size();
    // The keys are sorted, so the two ends give the span: cases 3, 5 and 10 have a count of 3 and
    // a value of 7. With neither cases nor a default, the exit becomes the default and the list is
    // not empty.
    if (!control.cases.empty())
        dispatch->value =
            target::wrap(control.cases.rbegin()->first - control.cases.begin()->first);
    else if (control.default_case == no_label)
        control.default_case = control.exit;
    dispatch->right = make_case_list(control);
    emit_expression_statement(dispatch);

    define_label(control.exit);
    control_stack_.pop_back();
}

// The items form a chain that leans left, with the cases in ascending order and the default last.
Node* Statements::make_case_list(const Control& control) {
    const Type& type = control.condition->type;
    Node* list = nullptr;
    const auto append = [&](Node* item) {
        list = list ? nodes_.make(Op::COMMA, T_INT, list, item) : item;
    };
    for (const auto& [value, label] : control.cases)
        append(nodes_.make(Op::CASE, type, nodes_.make_int_constant(target::wrap(value), type),
                           make_label_node(label)));
    if (control.default_case != no_label)
        append(nodes_.make(Op::DEFAULT, T_INT, make_label_node(control.default_case)));
    return list;
}

// Jumps

void Statements::break_statement() {
    if (Control* control = innermost({Kind::loop, Kind::switch_statement}))
        emit_jump(use(control->exit), Line::of_source);
    else
        context_.diagnostics.report(msg::misplaced_break);
}

void Statements::continue_statement() {
    // Passes over a switch, so `continue` inside one goes on with the loop around it.
    if (Control* loop = innermost({Kind::loop}))
        emit_jump(use(loop->next), Line::of_source);
    else
        context_.diagnostics.report(msg::misplaced_continue);
}

void Statements::goto_statement(const Name* name) {
    emit_jump(declare_label(name, StorageClass::C_ULABEL).value, Line::of_source);
}

void Statements::define_goto_label(const Name* name) {
    // The head must come before declare_label, which may write the symbol and take a number.
    emit_loop_head();
    define_label(declare_label(name, StorageClass::C_LABEL).value);
}

// `sclass` is C_LABEL at the label itself, and C_ULABEL at a goto.
Symbol& Statements::declare_label(const Name* name, StorageClass sclass) {
    Symbol* label = symbols_.find_label(name);
    if (!label) {
        label = &symbols_.add_label(name, sclass, new_label());
        writer_.write_symbol(*label);
    } else if (sclass == StorageClass::C_LABEL) {
        // The first definition turns C_ULABEL into C_LABEL. Finding C_LABEL already there means a
        // second definition; a goto leaves the class alone.
        if (std::exchange(label->sclass, sclass) == sclass)
            context_.diagnostics.report(msg::redefinition, name->text);
    }
    return *label;
}

} // namespace kavrin::front
