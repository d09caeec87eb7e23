#include "opt/loops/deltafy.h"

#include "opt/redundancy/forms.h"
#include "opt/simplify/simplify.h"
#include "opt/trace/expr_printer.h"

#include <algorithm>

namespace kavrin::opt {
namespace {

// variable = base + coef*index + constant
struct Candidate {
    StmtList::iterator stmt;
    Symbol* variable;
    Symbol* base = nullptr;
    Symbol* index = nullptr;
    std::int32_t coef = 1;
    std::int32_t d1 = 0; // what an inner iteration adds to the variable
    std::int32_t d2 = 0; // what an outer iteration adds to the index

    // Without an integer index, the base is what may be stepped.
    void make_base_the_index() {
        index = std::exchange(base, nullptr);
        coef = 1;
    }
};

// Why a candidate fails. The trace gives the numbers.
enum class OuterFault {
    variable_read = 1,
    variable_assigned,
    index_assigned_before,
    index_not_stepped,
    base_assigned,
};

enum class InnerFault {
    side_entry = 1,
    steps_not_countable,
    variable_not_stepped,
    index_or_base_assigned,
};

// The c of v = v + c, v += c and v++.
std::optional<std::int32_t> constant_increment(const Node* store) {
    if (is_step(store))
        return step_size(store);
    if ((store->is(Op::PLUSASG) || store->is(Op::PLUSPLUS)) && store->right->is(Op::ICON))
        return store->right->value;
    return std::nullopt;
}

bool overflows(std::int32_t a, std::int32_t b) {
    return std::int64_t{a} * b != target::multiply(a, b);
}

// Which variables can be followed through a nest, and which keep their values in it.
class NestVariables {
public:
    NestVariables(const LoopNest& nest, const AddressesTaken& addresses) : addresses_(addresses) {
        nest.blocks().for_each_node([&](const Node* node) {
            if (const Symbol* variable = assigned_variable(node))
                assigned_.insert(variable);
        });
    }

    bool is_followed(const Node* node) const {
        return node->is(Op::NAME) && node->symbol->is_auto() && addresses_.is_private(node->symbol);
    }

    bool is_fixed(const Node* name) const {
        return is_followed(name) && !assigned_.contains(name->symbol);
    }

    // Being const does not keep an automatic from being initialized in the nest, nor what a pointer
    // sees from being changed.
    bool is_constant(const Node* tree) const {
        if (!tree || addressed_symbol(tree))
            return true;
        if (tree->is(Op::NAME))
            return is_unchanging(*tree->symbol) || (tree->symbol->is_const() && is_fixed(tree));
        if (is_access(tree->op))
            return (tree->is(Op::STDOT) || reads_unchanging(tree)) && is_constant(tree->left);
        return is_pure(tree->op) && is_constant(tree->left) && is_constant(tree->right);
    }

private:
    const AddressesTaken& addresses_;
    SymbolSet assigned_;
};

// Adds up what one iteration of the inner loop does to the candidate's variable.
class InnerSteps {
public:
    InnerSteps(const LoopNest& nest, Candidate& candidate) : nest_(nest), candidate_(candidate) {}

    std::optional<InnerFault> check_delta1() {
        for (const Block* block : BlockRange(nest_.inner_header, nest_.inner_tail))
            for (const Block* pred : block->preds)
                if (block != nest_.inner_header &&
                    (pred->dfn < nest_.inner_header->dfn || pred->dfn >= nest_.inner_tail->dfn))
                    return InnerFault::side_entry;
        examine_loop(nest_.inner_header, nest_.inner_tail, 1);
        return fault_;
    }

private:
    // How often a block runs in an iteration, if that is known.
    using Times = std::optional<std::int32_t>;

    void examine_loop(Block* header, Block* tail, Times times) {
        for (Block* block = header; block != tail->next && !fault_; block = block->next) {
            const Times block_times = furthest_target_ > block->dfn ? std::nullopt : times;
            Block* nested_tail = block == header ? nullptr : latest_back_edge(block);
            if (!nested_tail) {
                examine_block(block, block_times);
            } else if (nested_tail->dfn > tail->dfn) {
                fault_ = InnerFault::side_entry;
            } else {
                examine_loop(block, nested_tail, repeated(block_times, block, nested_tail));
                block = nested_tail;
            }
        }
    }

    static Block* latest_back_edge(const Block* block) {
        Block* latest = nullptr;
        for (Block* pred : block->preds)
            if (pred->dfn >= (latest ? latest : block)->dfn)
                latest = pred;
        return latest;
    }

    // The count of a nested loop holds if nothing but its tail repeats it or leaves it.
    static Times repeated(Times times, Block* header, Block* tail) {
        const std::int32_t count = constant_count(header).value_or(0);
        if (!times || count <= 0 || header->preds.size() != 2 || !count_down_of(header, tail))
            return std::nullopt;
        const BlockRange loop(header, tail);
        for (const Block* block : loop)
            for (const Block* succ : block->succs)
                if (block != tail && !loop.contains(succ))
                    return std::nullopt;
        return target::multiply(*times, count);
    }

    void examine_block(Block* block, Times times) {
        BlockRange(block, block).for_each_node([&](const Node* node) {
            if (const Symbol* variable = assigned_variable(node); variable && !fault_)
                fault_ = examine_store(node, variable, times);
        });
        for (const Block* succ : block->succs)
            if (succ->dfn <= nest_.inner_tail->dfn)
                furthest_target_ = std::max(furthest_target_, succ->dfn);
    }

    std::optional<InnerFault> examine_store(const Node* store, const Symbol* variable,
                                            Times times) {
        if (variable == candidate_.index || variable == candidate_.base)
            return InnerFault::index_or_base_assigned;
        if (variable != candidate_.variable)
            return std::nullopt;
        if (!times)
            return InnerFault::steps_not_countable;
        const std::optional<std::int32_t> increment = constant_increment(store);
        if (!increment)
            return InnerFault::variable_not_stepped;
        candidate_.d1 = target::add(candidate_.d1, target::multiply(*times, *increment));
        return std::nullopt;
    }

    const LoopNest& nest_;
    Candidate& candidate_;
    std::optional<InnerFault> fault_;
    int furthest_target_ = 0; // the blocks in front of it can be jumped over
};

std::optional<OuterFault> examine_outer(const Node* node, Candidate& candidate, bool is_before) {
    if (node->is_name_of(candidate.variable))
        return OuterFault::variable_read;
    const Symbol* variable = assigned_variable(node);
    if (!variable)
        return std::nullopt;
    if (variable == candidate.base)
        return OuterFault::base_assigned;
    if (variable == candidate.variable)
        return OuterFault::variable_assigned;
    if (variable != candidate.index)
        return std::nullopt;
    if (is_before)
        return OuterFault::index_assigned_before;
    const std::optional<std::int32_t> increment = constant_increment(node);
    if (!increment)
        return OuterFault::index_not_stepped;
    candidate.d2 = target::add(candidate.d2, *increment);
    return std::nullopt;
}

// Adds up what the outer loop's own blocks do to the index.
std::optional<OuterFault> check_delta2(const LoopNest& nest, Candidate& candidate) {
    std::optional<OuterFault> fault;
    bool is_before = true;
    for (const Block* block : {nest.outer_header, nest.outer_tail}) {
        for (const Stmt& stmt : block->stmts) {
            if (&stmt == &*candidate.stmt)
                is_before = false;
            else if (any_node(stmt.tree, [&](const Node* node) {
                         fault = examine_outer(node, candidate, is_before);
                         return fault.has_value();
                     }))
                return fault;
        }
    }
    return std::nullopt;
}

class Deltafier {
public:
    Deltafier(Function& fn, const LoopNest& nest, const AddressesTaken& addresses)
        : fn_(fn), nest_(nest), variables_(nest, addresses), count_(nest.inner_header->loop_count) {
    }

    bool run() {
        if (!count_is_known())
            return false;
        bool moved = false;
        StmtList& stmts = nest_.outer_header->stmts;
        for (auto next = stmts.begin(); next != stmts.end();) {
            std::optional<Candidate> candidate = find_delta_candidate(next++);
            if (candidate && steps_are_known(*candidate) && check_overflow(*candidate)) {
                deltafy(*candidate);
                moved = true;
            }
        }
        return moved;
    }

private:
    // The count was noted when the loop was made. A variable in it still has its value only if the
    // setup still reads it.
    bool count_is_known() const {
        if (count_->is(Op::ICON))
            return true;
        const Node* name = is_offset(count_) ? count_->left : count_;
        const StmtList& stmts = nest_.outer_header->stmts;
        return variables_.is_fixed(name) &&
               std::any_of(stmts.begin(), stmts.end(), [&](const Stmt& stmt) {
                   return assigned_variable(stmt.tree) == nest_.inner_header->loop_var &&
                          trees_equal(stmt.tree->right, count_);
               });
    }

    std::optional<Candidate> find_delta_candidate(StmtList::iterator stmt) {
        const Node* tree = stmt->tree;
        if (!tree->is(Op::ASG) || !variables_.is_followed(tree->left) ||
            (tree->right->is(Op::ICON) && !count_->is(Op::ICON)))
            return std::nullopt;
        Candidate candidate{stmt, tree->left->symbol};
        if (!is_exact(tree->left) || candidate.variable->is_const() ||
            candidate.variable == nest_.inner_header->loop_var ||
            !decompose_candidate(tree->right, 1, candidate))
            return std::nullopt;
        if (!candidate.index)
            candidate.make_base_the_index();
        if (fn_.trace)
            trace_candidate(candidate);
        return propagate_index(candidate) ? std::optional(candidate) : std::nullopt;
    }

    static bool is_exact(const Node* node) {
        return node->type.is_integral() || node->type.is_pointer();
    }

    bool decompose_candidate(const Node* node, std::int32_t multiplier, Candidate& candidate) {
        if (node->is(Op::NAME) && !node->symbol->is_const())
            return take_variable(node, multiplier, candidate);
        if (is_exact(node)) {
            if (node->is(Op::PLUS))
                return decompose_candidate(node->left, multiplier, candidate) &&
                       decompose_candidate(node->right, multiplier, candidate);
            if (node->is(Op::MINUS))
                return variables_.is_constant(node->right) &&
                       decompose_candidate(node->left, multiplier, candidate);
            if (node->is(Op::MULT) && node->left->is(Op::NAME) && node->right->is(Op::ICON))
                return decompose_candidate(node->left, node->right->value, candidate);
        }
        return variables_.is_constant(node);
    }

    bool take_variable(const Node* name, std::int32_t multiplier, Candidate& candidate) const {
        if (!variables_.is_followed(name) || name->symbol == candidate.variable)
            return false;
        if (!candidate.index && name->type.is_integral()) {
            candidate.index = name->symbol;
            candidate.coef = multiplier;
        } else if (!candidate.base && name->type.is_pointer() && multiplier == 1) {
            candidate.base = name->symbol;
        } else {
            return false;
        }
        return true;
    }

    void trace_candidate(const Candidate& candidate) {
        Trace& trace = fn_.trace;
        trace.print("\n\tCandidate found:  %s = ", candidate.variable->name);
        if (candidate.base)
            trace.print("%s + ", candidate.base->name);
        if (candidate.index)
            trace.print("(%ld * %s) + ", candidate.coef, candidate.index->name);
        trace.print("constant  ===  %s\n", expr_text(candidate.stmt->tree->right));
    }

    // The last statement in front of the candidate that assigns the variable.
    std::optional<StmtList::iterator> last_assignment(const Candidate& candidate,
                                                      const Symbol* variable) const {
        const auto assigns = [&](const Node* node) { return assigned_variable(node) == variable; };
        for (auto stmt = candidate.stmt; stmt != nest_.outer_header->stmts.begin();)
            if (any_node((--stmt)->tree, assigns))
                return stmt;
        return std::nullopt;
    }

    // j = i; x = b + j -> j = i; x = b + i
    bool propagate_index(Candidate& candidate) {
        const Symbol* index = candidate.index;
        const auto copy =
            index && index->stype.is_integral() ? last_assignment(candidate, index) : std::nullopt;
        if (!copy)
            return true;
        const Node* assignment = (*copy)->tree;
        const Node* value = assignment->right;
        if (!assignment->is(Op::ASG) || !assignment->left->is_name_of(index) ||
            !value->type.is_integral())
            return false;
        if (value->is(Op::ICON) || (value->is(Op::NAME) && variables_.is_constant(value)))
            candidate.make_base_the_index();
        else if (variables_.is_followed(value) && value->symbol != candidate.variable &&
                 !last_assignment(candidate, value->symbol))
            candidate.index = value->symbol;
        else
            return false;

        Node*& source = candidate.stmt->tree->right;
        source = simplify_tree(fn_, substitute(source, index, value));
        if (fn_.trace)
            fn_.trace.print("\tPropagating %s = %s to get new candidate %s\n", index->name,
                            expr_text(value), expr_text(candidate.stmt->tree));
        return true;
    }

    Node* substitute(Node* node, const Symbol* variable, const Node* value) {
        if (!node)
            return nullptr;
        if (node->is_name_of(variable))
            return fn_.trees.new_node(Op::SCONV, fn_.trees.copy_node(value), nullptr, node->type);
        node->left = substitute(node->left, variable, value);
        node->right = substitute(node->right, variable, value);
        return node;
    }

    bool steps_are_known(Candidate& candidate) {
        if (const std::optional<OuterFault> fault = check_delta2(nest_, candidate)) {
            fn_.trace.print("\tCandidate failed delta_2 test #%d.\n", *fault);
            return false;
        }
        const std::optional<InnerFault> fault = InnerSteps(nest_, candidate).check_delta1();
        if (fault)
            fn_.trace.print("\tCandidate failed delta_1 test #%d.\n", *fault);
        return !fault;
    }

    // Also refuses a correction that costs more than the assignment it replaces.
    bool check_overflow(const Candidate& candidate) {
        const auto refuse = [&](std::string_view reason, const Node* culprit = nullptr) {
            if (fn_.trace)
                fn_.trace.print("\t!!! Aborted: %s%s\n", reason, culprit ? expr_text(culprit) : "");
            return false;
        };
        if (overflows(candidate.coef, candidate.d2))
            return refuse("k*d2 overflows");
        if (count_->is(Op::ICON)) {
            if (overflows(candidate.d1, count_->value))
                return refuse("d1*M overflows");
            if (candidate.coef * candidate.d2 == candidate.d1 * count_->value)
                return true;
        } else if (candidate.d1 < -1 || candidate.d1 > 1) {
            return refuse("|d1|>1 and M not an ICON: ", count_);
        }
        const Node* source = candidate.stmt->tree->right;
        const Node* core = is_offset(source) ? source->left : source;
        if (is_constant(core->op) || core->is(Op::UAND))
            return refuse("new delta is not 0 and RHS=", core);
        return true;
    }

    void deltafy(const Candidate& candidate) {
        if (fn_.trace)
            fn_.trace.print("\tDeltafying loops %s with d1 = %ld, d2 = %ld, exprM = %s\n",
                            nest_.text(), candidate.d1, candidate.d2, expr_text(count_));
        StmtList& before = nest_.preheader->stmts;
        before.splice(std::prev(before.end()), nest_.outer_header->stmts, candidate.stmt);
        if (candidate.d1 != 0 || candidate.d2 != 0)
            new_outer_increment(candidate);
    }

    // The correction is made after the last iteration too, and taken back behind the loop.
    void new_outer_increment(const Candidate& candidate) {
        Trees& trees = fn_.trees;
        Node* count = trees.new_node(Op::SCONV, trees.copy_tree(count_), nullptr, int_type);
        Node* correction = trees.new_node(
            Op::MINUS, trees.new_icon(candidate.coef * candidate.d2, int_type),
            trees.new_node(Op::MULT, count, trees.new_icon(candidate.d1, int_type), int_type),
            int_type);
        if (fn_.trace)
            fn_.trace.print("\tNew increment for %s is %s", candidate.variable->name,
                            expr_text(correction));
        correction = simplify_tree(fn_, correction);
        if (fn_.trace)
            fn_.trace.print(" ==> %s\n", expr_text(correction));
        if (correction->is_icon(0))
            return;

        const auto correct = [&](Block* block, Op op) {
            Node* update = new_update(trees, candidate.variable, op, trees.copy_tree(correction));
            block->stmts.push_front(candidate.stmt->with(simplify_tree(fn_, update)));
        };
        correct(nest_.outer_tail, Op::PLUS);
        correct(private_exit(), Op::MINUS);
    }

    // A block that runs when the outer loop has ended, and only then.
    Block* private_exit() {
        Block* tail = nest_.outer_tail;
        Block* exit = later_of(tail->succs);
        if (exit->preds.is_only(tail))
            return exit;
        const Stmt branch = tail->stmts.back().with(fn_.trees.new_branch(fn_.cfg.label_of(exit)));
        Block* between = fn_.cfg.insert_block(tail->dfn, tail, {branch});
        relabel_tree(tail->last_tree(), exit, fn_.cfg.label_of(between));
        remove_edge(tail, exit);
        add_edge(tail, between);
        add_edge(between, exit);
        fn_.cfg.number_in_layout_order();
        return between;
    }

    Function& fn_;
    const LoopNest& nest_;
    NestVariables variables_;
    const Node* count_; // of the inner loop
};

} // namespace

bool deltafy_loops(Function& fn, const LoopNest& nest, const AddressesTaken& addresses) {
    return Deltafier(fn, nest, addresses).run();
}

} // namespace kavrin::opt
