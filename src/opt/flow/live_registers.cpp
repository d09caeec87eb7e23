#include "opt/flow/live_registers.h"

namespace kavrin::opt {
namespace {

using enum Op;

RegisterSet register_of(const Node* node) {
    if (node->is(NAME) && node->symbol->reg)
        return {*node->symbol->reg};
    return {};
}

// Its right operand is evaluated only sometimes.
bool is_conditional(const Node* node) {
    return node->is(ANDAND) || node->is(OROR) || node->is(QUEST);
}

RegisterSet registers_read(const Function& fn, const Node* node) {
    RegisterSet read;
    for (; node; node = node->left) {
        read |= register_of(node) | registers_read(fn, node->right);
        if (fn.repeat_counters.contains(loop_counter(node)))
            read |= repeat_registers;
        if (node->is(LOOP) || assigns_variable(node))
            break;
    }
    return read;
}

RegisterSet registers_surely_assigned(const Node* node) {
    RegisterSet assigned;
    for (; node; node = node->left) {
        if (node->is(ASG))
            assigned |= register_of(node->left);
        if (!is_conditional(node))
            assigned |= registers_surely_assigned(node->right);
    }
    return assigned;
}

// What a statement does to the live registers. Only an assignment at its top ends a variable's
// life: inside an expression, the order of evaluation is the code generator's to choose.
struct Effect {
    RegisterSet assigned;
    RegisterSet read;

    void scan(const Node* node, bool at_top) {
        for (; node; node = node->left) {
            if (at_top && assigns_variable(node)) {
                assigned |= register_of(node->left);
                return scan(node->right, true);
            }
            read |= register_of(node);
            scan(node->right, at_top && node->is(PCOMMA));
            at_top = at_top && (node->is(PCOMMA) || is_test(node) || is_conditional(node));
        }
    }
};

} // namespace

LiveRegisters::LiveRegisters(const Function& fn) : table_(fn.cfg, {}) {
    fn.trace.entering("find_live_registers", 8);
    for (const Block* block : fn.cfg) {
        LiveSets<RegisterSet>& sets = table_.at(block);
        for (const Stmt& stmt : block->stmts) {
            sets.use_set |= registers_read(fn, stmt.tree) - sets.def_set;
            sets.def_set |= registers_surely_assigned(stmt.tree);
        }
    }
    solve_liveness(fn, table_, "register");
}

std::vector<RegisterSet> LiveRegisters::around_statements(const Block& block) const {
    std::vector<RegisterSet> live(block.stmts.size() + 1);
    auto point = live.rbegin();
    *point = table_.at(&block).live_out;
    for (auto stmt = block.stmts.rbegin(); stmt != block.stmts.rend(); ++stmt, ++point) {
        Effect effect;
        effect.scan(stmt->tree, true);
        point[1] = (*point - effect.assigned) | effect.read;
    }
    return live;
}

} // namespace kavrin::opt
