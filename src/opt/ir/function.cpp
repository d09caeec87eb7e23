#include "opt/ir/function.h"

#include "opt/ir/tree_query.h"

#include <unordered_set>

namespace kavrin::opt {

void sym_split(Function& fn) {
    fn.trace.entering("sym_split");
    fn.symbols.split();
}

std::vector<Symbol*> referenced_globals(const Function& fn) {
    std::vector<Symbol*> globals;
    std::unordered_set<const Symbol*> seen;
    for (const Block* block : fn.cfg)
        for (const Stmt& stmt : block->stmts)
            for_each_node(stmt.tree, [&](const Node* node) {
                if (node->op == Op::NAME && node->symbol->level == file_level &&
                    seen.insert(node->symbol).second)
                    globals.push_back(node->symbol);
            });
    return globals;
}

} // namespace kavrin::opt
