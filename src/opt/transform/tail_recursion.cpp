// A function starts by copying its parameters into locals. A tail call assigns to these copies and
// branches to just behind that statement.
#include "opt/transform/tail_recursion.h"

#include "opt/ir/tree_query.h"
#include "opt/simplify/type_propagation.h"
#include "opt/trace/expr_printer.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kavrin::opt {
namespace {

using enum Op;
using Assignments = std::vector<Node*>;

// The statement of the block that is, or returns, a last call of the function itself.
std::optional<StmtList::iterator> find_tail_call(const Function& fn, Block* block) {
    const BlockList& next = block->succs;
    if (!next.empty() && !(next.size() == 1 && next.front()->first_tree()->is(URETURN)))
        return std::nullopt;
    auto stmt = std::prev(block->stmts.end());
    const Node* call = stmt->tree->right;
    if (!stmt->tree->is(RETURN)) {
        if (!stmt->tree->is(BRANCH) || stmt == block->stmts.begin())
            return std::nullopt;
        call = (--stmt)->tree;
    }
    if (!(call->is(CALL) || call->is(UCALL)) || addressed_symbol(call->left) != fn.symbol)
        return std::nullopt;
    return stmt;
}

// The assignments of the statement that copies the parameters, first to last; none if it is not
// that statement.
std::vector<const Node*> parameter_copies(const Node* tree) {
    std::vector<const Node*> copies;
    for (; tree->is(PCOMMA); tree = tree->left)
        copies.push_back(tree->right);
    copies.push_back(tree);
    std::reverse(copies.begin(), copies.end());
    if (!std::all_of(copies.begin(), copies.end(), is_parameter_copy))
        copies.clear();
    return copies;
}

bool arguments_fit(const std::vector<const Node*>& copies, const std::vector<Node*>& arguments) {
    if (arguments.empty())
        return true;
    const auto same_type = [](const Node* a, const Node* b) { return a->type == b->type; };
    return copies.size() == arguments.size() && is_scalar(arguments.front()->type) &&
           std::equal(copies.begin() + 1, copies.end(), arguments.begin() + 1, same_type);
}

// The copies are assigned again from now on.
void clear_const(Function& fn, const std::vector<const Node*>& copies) {
    const auto is_const = [](const Node* copy) { return copy->left->symbol->is_const(); };
    if (std::none_of(copies.begin(), copies.end(), is_const))
        return;
    for (const Node* copy : copies)
        copy->left->symbol->clear_const();
    for (Block* block : fn.cfg)
        for (const Stmt& stmt : block->stmts)
            for_each_node(stmt.tree, set_qualifiers);
}

// ---- Ordering the assignments

bool reads_target(const Node* reader, const Node* assignment) {
    const Symbol* target = assignment->left->symbol;
    return any_node(reader->right, [target](const Node* node) {
        return node->is_name_of(target) || (node->is(UMULT) && target->aliased);
    });
}

// Moves to `chosen` the assignments that have no `conflict` with another, until one is left.
template <class Conflict>
void take_independent(Assignments& all, Assignments& chosen, Conflict conflict) {
    for (std::size_t i = all.size(); all.size() > 1 && i-- > 0;) {
        const auto conflicts = [&](const Node* other) {
            return other != all[i] && conflict(all[i], other);
        };
        if (std::any_of(all.begin(), all.end(), conflicts))
            continue;
        chosen.push_back(all[i]);
        all[i] = all.back();
        all.pop_back();
        i = all.size();
    }
}

// p = x  ->  T = x now, p = T later
Node* save_source(Function& fn, Node* assignment) {
    const Symbol* parameter = assignment->left->symbol;
    Symbol* temp = fn.symbols.make_temp('T', parameter->size, parameter->stype);
    temp->tag = parameter->tag;
    Node* source = std::exchange(assignment->right, fn.trees.new_name(temp));
    return fn.trees.new_assign(fn.trees.new_name(temp), source);
}

// f(n--) must not become n = n--.
bool changes_own_target(const Node* assignment) {
    return any_node(assignment->right, [assignment](const Node* node) {
        return is_increment(node->op) && node->left->is_name_of(assignment->left->symbol);
    });
}

// An order in which every source is read before a variable in it is assigned.
Assignments sequence_parallel_assigns(Function& fn, Assignments rest) {
    const auto is_read_by = [](const Node* x, const Node* other) { return reads_target(other, x); };
    Assignments early;
    Assignments late;
    for (Node* assignment : rest)
        if (changes_own_target(assignment))
            early.push_back(save_source(fn, assignment));
    take_independent(rest, late, reads_target);
    while (rest.size() > 1) {
        take_independent(rest, early, is_read_by);
        take_independent(rest, late, reads_target);
        if (rest.size() > 1)
            early.push_back(save_source(fn, rest.back()));
    }
    early.push_back(rest.front());
    early.insert(early.end(), late.rbegin(), late.rend());
    return early;
}

Node* build_param_assigns(Function& fn, const std::vector<const Node*>& copies,
                          const std::vector<Node*>& arguments) {
    Assignments assignments;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        assignments.push_back(assign_argument(fn, copies[i]->left->symbol, arguments[i]));
    Node* chain = nullptr;
    for (Node* next : sequence_parallel_assigns(fn, std::move(assignments)))
        chain = chain ? fn.trees.new_node(COMMAOP, chain, next, next->type) : next;
    return chain;
}

// ---- The branch

// The block behind the copying of the parameters, which is split off if need be.
Block* find_entry_block(Function& fn) {
    Block* first = fn.cfg.first();
    if (parameter_copies(first->first_tree()).empty())
        return first;
    const auto second = std::next(first->stmts.begin());
    if (second->tree->is(BRANCH))
        return second->tree->left->target();

    Block* entry = fn.cfg.insert_block(0, first, {});
    entry->stmts.splice(entry->stmts.end(), first->stmts, second, first->stmts.end());
    entry->succs = first->succs;
    first->stmts.push_back(first->stmts.front().with(fn.trees.new_branch(fn.cfg.label_of(entry))));
    first->succs.assign({entry});
    return entry;
}

} // namespace

void remove_tail_recursion(Function& fn, Block* block) {
    const std::optional<StmtList::iterator> found = find_tail_call(fn, block);
    if (fn.local_address_taken || !found)
        return;
    const Stmt site = **found;
    const Node* call = site.tree->is(RETURN) ? site.tree->right : site.tree;
    const std::vector<Node*> arguments = call_arguments(call);
    const std::vector<const Node*> copies = parameter_copies(fn.cfg.first()->first_tree());
    if (!arguments_fit(copies, arguments))
        return;
    if (fn.trace)
        fn.trace.print("\n  ===> Tail recursive self-call removed at line %d: %s\n\n",
                       site.rel_line, expr_text(call));
    clear_const(fn, copies);

    block->stmts.erase(*found, block->stmts.end());
    const auto append = [&](Node* tree) { block->stmts.push_back(site.with(tree)); };
    if (fn.options.interlist)
        append(fn.trees.new_comment(stmt_line_text(site.tree, site.rel_line) +
                                    (site.tree->is(RETURN) ? "" : "  return;")));
    if (!arguments.empty())
        append(build_param_assigns(fn, copies, arguments));
    append(fn.trees.new_comment("***\t; tail recursive call occurs here"));

    // The split may have moved the end of the block.
    Block* entry = find_entry_block(fn);
    if (block == fn.cfg.first())
        block = entry;
    append(fn.trees.new_branch(fn.cfg.label_of(entry)));
    block->succs.assign({entry});
}

} // namespace kavrin::opt
