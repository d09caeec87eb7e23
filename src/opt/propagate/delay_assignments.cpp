// The walk runs backwards and an assignment only ever moves forwards, so all that it passes has
// been visited, and has been entered in an index of where each block first mentions each candidate.
#include "opt/propagate/delay_assignments.h"

#include "opt/ir/block_range.h"
#include "opt/propagate/combine_assigns.h"
#include "opt/propagate/values.h"
#include "opt/simplify/simplify.h"
#include "opt/trace/dumps.h"
#include "opt/trace/expr_printer.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace kavrin::opt {
namespace {

using enum Op;
using Position = StmtList::iterator;

// ---- What may move

// x = c, or as a whole statement x = x + c
bool assigns_delayable_value(const Node* assignment, bool is_statement) {
    const Node* value = assignment->right;
    if (is_statement && is_sum(value) && value->left->is_name_of(assignment->left->symbol))
        value = value->right;
    value = skip_conversions(value);
    return is_constant(value->op) || is_variable_address(value);
}

Node* find_delayable(Node* tree, bool is_statement) {
    if (!tree)
        return nullptr;
    switch (tree->op) {
    case COMMAOP:
    case LOOP:
    case ENDLOOP:
    case INITLOOP: return nullptr;
    case PLUSPLUS:
    case MINMIN: return candidate_named(tree->left) && tree->right->is(ICON) ? tree : nullptr;
    case UMULT: // the step of *p++ is free where it stands
        if (tree->left->is(ASG) || is_increment(tree->left->op))
            return nullptr;
        break;
    case ASG:
        if (candidate_named(tree->left) && assigns_delayable_value(tree, is_statement))
            return tree;
        break;
    default: break;
    }
    Node* found = find_delayable(tree->right, false);
    return found ? found : find_delayable(tree->left, false);
}

// In x = f(x++) and f(x = 1, &x) the rest of the statement depends on the store coming first.
bool mentioned_outside(const Node* tree, const Node* store) {
    if (!tree || tree == store)
        return false;
    return tree->is_name_of(store->left->symbol) || mentioned_outside(tree->right, store) ||
           mentioned_outside(tree->left, store);
}

// Whether the store is the statement, or the end of a chain y = x = c that is.
bool ends_chain(const Node* tree, const Node* store) {
    while (tree != store && tree->is(ASG))
        tree = tree->right;
    return tree == store;
}

// ---- Where it may move to

class FirstMentions {
public:
    // The statement lies in front of all that were entered for the block.
    void enter(const Block* block, Position stmt) {
        SymbolMap<Position>& first = blocks_[block];
        for_each_node(stmt->tree, [&](const Node* node) {
            if (const Symbol* variable = candidate_named(node))
                first[variable] = stmt;
        });
    }

    std::optional<Position> find(const Block* block, const Symbol* variable) const {
        const auto first = blocks_.find(block);
        if (first == blocks_.end())
            return std::nullopt;
        const auto found = first->second.find(variable);
        return found == first->second.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::unordered_map<const Block*, SymbolMap<Position>> blocks_;
};

// Finds the block to which an assignment to one variable can move from the end of another.
class TargetSearch {
public:
    TargetSearch(const FirstMentions& mentions, const Symbol* variable)
        : mentions_(mentions), variable_(variable) {}

    Block* pick_target(Block* from) const {
        if (!from->live_out.contains(variable_->cand))
            return nullptr;
        Block* target = nullptr;
        if (from->succs.size() == 1)
            target = behind_loop(from);
        else if (from->succs.size() == 2)
            target = behind_branches(from);
        return target ? target : only_user(from);
    }

private:
    bool is_live_in(const Block* block) const { return block->live_in.contains(variable_->cand); }

    bool is_mentioned_in(const Block* block) const {
        return mentions_.find(block, variable_).has_value();
    }

    // The exit of a loop that follows and is tested at its end.
    Block* behind_loop(Block* from) const {
        const Block* header = from->succs.front();
        if (header != from->next || header->preds.size() != 2)
            return nullptr;
        const Block* tail = header->preds.other_than(from);
        Block* exit = tail->next;
        if (tail->dfn < header->dfn || tail->succs.size() != 2 ||
            tail->succs.other_than(header) != exit || exit->preds.size() != 1)
            return nullptr;
        return can_skip_to(exit, from) ? exit : nullptr;
    }

    // Where the two ways of an if, with or without an else, meet again.
    Block* behind_branches(Block* from) const {
        const Block* first = from->succs.earliest();
        Block* second = from->succs.latest();
        if (first->dfn <= from->dfn || !is_live_in(first) || !is_live_in(second))
            return nullptr;
        if (Block* join = join_of_diamond(first, second))
            return join;
        if (first != from->next || second->preds.size() != 2 ||
            !second->preds.contains(second->prev))
            return nullptr;
        return can_skip_to(second, from) ? second : nullptr;
    }

    Block* join_of_diamond(const Block* first, const Block* second) const {
        for (const Block* arm : {first, second})
            if (arm->preds.size() != 1 || arm->succs.size() != 1 || is_mentioned_in(arm))
                return nullptr;
        Block* join = first->succs.front();
        const bool is_diamond =
            second->succs.is_only(join) && join->preds.size() == 2 && second->dfn < join->dfn;
        return is_diamond ? join : nullptr;
    }

    // Whether the blocks between the two are entered from `from` alone, lead to `target` alone, and
    // have nothing to do with the variable.
    bool can_skip_to(Block* target, Block* from) const {
        const BlockRange ways_in(from, target->prev);
        const BlockRange ways_on(from->next, target);
        for (const Block* block = from->next; block != target; block = block->next)
            if (!ways_in.contains_all(block->preds) || !ways_on.contains_all(block->succs) ||
                is_mentioned_in(block))
                return false;
        return true;
    }

    // The one successor that needs the variable, if there is no other way into it.
    Block* only_user(const Block* from) const {
        Block* user = nullptr;
        for (Block* successor : from->succs) {
            if (!is_live_in(successor))
                continue;
            if (user)
                return nullptr;
            user = successor;
        }
        return user && user->dfn > from->dfn && user->preds.size() == 1 ? user : nullptr;
    }

    const FirstMentions& mentions_;
    const Symbol* variable_;
};

// ---- Moving

class Delayer {
public:
    explicit Delayer(Function& fn) : fn_(fn) {}

    void delay_from(Block* block) {
        StmtList& stmts = block->stmts;
        for (Position stmt = stmts.end(); stmt != stmts.begin();) {
            if (Node* store = find_delayable((--stmt)->tree, true)) {
                try_delay(store, {block, stmt});
                stmt->tree = keep_side_effects(fn_, stmt->tree);
            }
            if (stmt->tree)
                mentions_.enter(block, stmt);
            else
                stmt = stmts.erase(stmt);
        }
    }

    // This removes statements, so it waits until the index is no longer needed.
    void combine_arrivals() {
        for (Block* block : fn_.cfg)
            if (targets_.contains(block))
                combine_all_assigns(fn_, block->stmts);
    }

private:
    void try_delay(Node* store, Place source) {
        const Symbol* variable = store->left->symbol;
        if (mentions_.find(source.block, variable) == std::next(source.stmt) ||
            mentioned_outside(source.stmt->tree, store))
            return;
        if (fn_.trace) {
            fn_.trace.print("\n\tBB %d (line %d): Considering delaying %s\n", source.block->dfn,
                            source.stmt->rel_line, expr_text(store));
            dump_bb_range(fn_.trace, source.block, source.block);
        }
        const Place target = latest_place(variable, source.block);
        if (is_worth_moving(store, source, target))
            do_delay(store, source, target);
    }

    // The next mention of the variable, or else the end of the last block that can be reached.
    Place latest_place(const Symbol* variable, Block* block) const {
        const TargetSearch search(mentions_, variable);
        for (;;) {
            if (const std::optional<Position> mention = mentions_.find(block, variable))
                return {block, *mention};
            Block* next = search.pick_target(block);
            if (!next)
                return {block, std::prev(block->stmts.end())};
            block = next;
        }
    }

    static bool is_worth_moving(const Node* store, Place source, Place target) {
        if (target.block != source.block)
            return true;
        if (target.stmt == source.stmt ||
            (target.stmt == std::next(source.stmt) && ends_chain(source.stmt->tree, store)))
            return false;
        const Symbol* variable = store->left->symbol;
        const bool is_step = is_increment(store->op) || mentions(store->right, variable);
        return !is_step || mentions(target.stmt->tree, variable);
    }

    void do_delay(Node* store, Place source, Place target) {
        if (fn_.trace) {
            fn_.trace.print("\n\tDelaying assignment to '%s' from BB %d to BB %d\n",
                            store->left->symbol->name, source.block->dfn, target.block->dfn);
            fn_.trace.print("\tInserting   '%s'\n", expr_text(store));
            fn_.trace.print("\tin front of '%s'\n", expr_text(target.stmt->tree));
        }
        const Stmt moved = source.stmt->with(keep_side_effects(fn_, fn_.trees.copy_tree(store)));
        if (moved.tree) {
            mentions_.enter(target.block, target.block->stmts.insert(target.stmt, moved));
            targets_.insert(target.block);
        }
        *store = *converted(fn_, store->is(ASG) ? store->right : store->left, store->type);
    }

    Function& fn_;
    FirstMentions mentions_;
    std::unordered_set<const Block*> targets_;
};

} // namespace

bool delay_assignments(Function& fn) {
    fn.trace.entering("delay_assignments");
    if (fn.trace.verbose())
        dump_bb_range(fn.trace, fn.cfg.first(), fn.cfg.last());

    Delayer delayer(fn);
    bool block_emptied = false;
    for (Block* block : fn.cfg.backwards()) {
        if (block->first_tree()->is(BRANCH))
            continue;
        delayer.delay_from(block);
        block_emptied |= block->first_tree()->is(BRANCH);
    }
    delayer.combine_arrivals();
    return block_emptied;
}

} // namespace kavrin::opt
