#include "opt/ir/function.h"

namespace kavrin::opt {

void sym_split(Function& fn) {
    fn.trace.entering("sym_split");
    fn.symbols.split();
}

std::vector<Symbol*> referenced_globals(const Function& fn) {
    std::vector<Symbol*> globals;
    std::unordered_set<const Symbol*> seen;
    for_each_function_node(fn, [&](const Node* node) {
        if (node->is(Op::NAME) && node->symbol->level == file_level &&
            seen.insert(node->symbol).second)
            globals.push_back(node->symbol);
    });
    return globals;
}

} // namespace kavrin::opt
