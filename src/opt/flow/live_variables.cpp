#include "opt/flow/live_variables.h"

#include "opt/abort.h"
#include "opt/flow/comma_statements.h"
#include "opt/flow/live_analysis.h"
#include "opt/simplify/simplify.h"
#include "opt/trace/expr_printer.h"

namespace kavrin::opt {
namespace {

using enum Op;

void number_candidates(Function& fn) {
    fn.cand_count = 0;
    for (Symbol* symbol : fn.symbols.cand_list) {
        symbol->cand = fn.cand_count++;
        symbol->aliased = false;
        fn.trace.print("\tLVA candidate %2d is variable '%s'\n", symbol->cand, symbol->name);
    }
}

// x = e op x  ->  x = x op e
void move_target_left(Node* assignment) {
    const Symbol* target = assignment->left->symbol;
    Node* value = assignment->right;
    if (swapped_op(value->op) && value->right->is_name_of(target) &&
        !value->left->is_name_of(target))
        swap_operands(value);
}

// x = x op e, where nothing would be left of `x op` if x were not needed
bool feeds_only_itself(const Node* assignment) {
    const Node* value = assignment->right;
    return value->left && value->left->is_name_of(assignment->left->symbol) && is_pure(value->op) &&
           !value->is_volatile();
}

// Finds what one block reads and assigns.
class LocalScan {
public:
    LocalScan(Function& fn, Liveness kind, LiveSets<BitSet>& sets)
        : fn_(fn), kind_(kind), sets_(sets) {}

    void scan(StmtList& stmts) {
        for (auto stmt = stmts.begin(); stmt != stmts.end();) {
            if (is_pure(stmt->tree->op) && std::next(stmt) != stmts.end())
                stmt->tree = keep_side_effects(fn_, stmt->tree);
            if (!stmt->tree) {
                stmt = stmts.erase(stmt);
                continue;
            }
            split_comma_statement(stmts, stmt);
            scan_statement(stmt++->tree);
        }
    }

private:
    void scan_statement(Node* tree) {
        if (kind_ == Liveness::self_transparent && assigns_variable(tree)) {
            move_target_left(tree);
            if (feeds_only_itself(tree)) {
                note_uses(tree->right->right);
                note_definitions(tree->right, false);
                return;
            }
        }
        note_uses(tree);
        note_definitions(tree, false);
    }

    void note_uses(const Node* node) {
        for (; node; node = node->left) {
            if (node->is(NAME) && node->symbol->is_candidate() &&
                !sets_.def_set.contains(node->symbol->cand))
                sets_.use_set.add(node->symbol->cand);
            note_uses(node->right);
            if (node->is(LOOP) || node->is(INITLOOP) || assigns_variable(node))
                return;
        }
    }

    void note_definitions(const Node* node, bool is_argument) {
        for (; node; node = node->left) {
            if (node->is(CSE_DUPE) || node->is(CSE_ORIG))
                optimizer_abort(format("\n\n   !!! Error in 'local_lva_defs()', opcode=%d %s !!!\n",
                                       node->op, opcode_name(node->op)));
            if (assigns_variable(node) && node->left->symbol->is_candidate())
                sets_.def_set.add(node->left->symbol->cand);
            if (is_variable_address(node))
                note_address_taken(*node->left->symbol, is_argument);

            const bool in_list = is_argument && node->is(COMMA);
            if (!is_test(node))
                note_definitions(node->right, in_list || is_call(node->op));
            is_argument = in_list || node->is(XCALL);
        }
    }

    // A callee is trusted not to keep an address, so the variable can still be followed.
    void note_address_taken(Symbol& symbol, bool is_argument) const {
        symbol.aliased = true;
        if (!is_argument || fn_.options.aliased_vars)
            symbol.cand = no_candidate;
    }

    Function& fn_;
    Liveness kind_;
    LiveSets<BitSet>& sets_;
};

// Without this, a variable that is assigned on one path only would be live from the entry on.
void trim_to_mentioned(const Function& fn, LiveTable<BitSet>& table) {
    const auto mentioned = [&](const Block* block) -> BitSet& { return table.at(block).use_set; };
    for (const Block* block : fn.cfg)
        mentioned(block) |= table.at(block).def_set;
    for (bool changed = true; changed;) {
        changed = false;
        for (const Block* block : fn.cfg)
            for (const Block* successor : block->succs)
                changed |= mentioned(successor).merge(mentioned(block));
    }
    for (const Block* block : fn.cfg)
        table.at(block).live_out &= mentioned(block);
}

} // namespace

void find_live_variables(Function& fn, Liveness kind) {
    fn.trace.entering("find_live_variables", 8);
    number_candidates(fn);
    if (fn.cand_count == 0)
        return;

    LiveTable<BitSet> table(fn.cfg, BitSet(fn.cand_count));
    for (Block* block : fn.cfg)
        LocalScan(fn, kind, table.at(block)).scan(block->stmts);
    solve_liveness(fn, table, "variable");
    if (kind == Liveness::trimmed)
        trim_to_mentioned(fn, table);

    for (Block* block : fn.cfg) {
        block->live_in = std::move(table.at(block).live_in);
        block->live_out = std::move(table.at(block).live_out);
    }
}

} // namespace kavrin::opt
