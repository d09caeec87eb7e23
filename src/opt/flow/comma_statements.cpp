#include "opt/flow/comma_statements.h"

namespace kavrin::opt {

void split_comma_statement(StmtList& stmts, StmtList::iterator stmt) {
    for (;;) {
        Node* rest = stmt->tree;
        if (rest->left && rest->left->is(Op::COMMAOP)) {
            stmt->tree = rest->left->left;
            rest->left = rest->left->right;
        } else if (rest->is(Op::COMMAOP)) {
            stmt->tree = rest->left;
            rest = rest->right;
        } else {
            return;
        }
        stmts.insert(std::next(stmt), stmt->with(rest));
    }
}

void split_comma_statements(Function& fn) {
    for (Block* block : fn.cfg)
        for (auto stmt = block->stmts.begin(); stmt != block->stmts.end(); ++stmt)
            split_comma_statement(block->stmts, stmt);
}

} // namespace kavrin::opt
