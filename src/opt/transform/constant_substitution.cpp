#include "opt/transform/constant_substitution.h"

#include "opt/ir/tree_query.h"
#include "opt/target/clobbers.h"

namespace kavrin::opt {
namespace {

using enum Op;

// How many statements an assignment may pass, so that a huge block takes linear time.
constexpr int max_distance = 256;

// How a statement uses a variable: not at all, once in a place that can take an assignment, or in
// some other way.
struct Use {
    Node* node = nullptr;
    bool stop = false;

    bool found() const { return node || stop; }
};

Use find_use(const Node* variable, Node* tree) {
    Use use;
    for_each_node(tree, [&](Node* node) {
        switch (node->op) {
        case NAME:
            if (same_place(node, variable)) {
                use.stop |= use.node || node->type != variable->type;
                use.node = node;
            }
            break;
        case QUEST:
        case ANDAND:
        case OROR:
        case ASSERT:
        case LOOP:
        case ENDLOOP: use.stop = true; break;
        default: use.stop |= is_assignment(node->op) && same_place(node->left, variable);
        }
    });
    return use;
}

bool depends_on_storage(const Node* tree) {
    return any_node(tree,
                    [](const Node* node) { return is_access(node->op) || !is_pure(node->op); });
}

// A loop's counter is loaded as late as can be, next to the instruction that starts the loop.
bool sets_loop_counter(const Node* tree) {
    return tree->is(ASG) && tree->right->is(ICON) && tree->left->is(NAME) &&
           tree->left->symbol->name.starts_with("L$");
}

// The registers that a division destroys were kept free only where it stood.
bool divides(const Node* tree) {
    return any_node(tree, [](const Node* node) {
        return needs_runtime_call(node) || !m71_division_clobbers(node).empty();
    });
}

bool assigns_constant_to_candidate(const Node* tree) {
    if (!is_assignment(tree->op) || !tree->left->is(NAME))
        return false;
    const Symbol* variable = tree->left->symbol;
    return variable->is_candidate() && !variable->aliased && !variable->is_volatile() &&
           !depends_on_storage(tree->right) && !divides(tree);
}

// The first statement behind `assignment` that uses its variable, or else the last one in reach.
StmtList::iterator next_user(StmtList& stmts, StmtList::iterator assignment) {
    const auto last = std::prev(stmts.end());
    auto stmt = std::next(assignment);
    for (int passed = 0; stmt != last && passed < max_distance; ++passed, ++stmt)
        if (find_use(assignment->tree->left, stmt->tree).found())
            break;
    return stmt;
}

bool substitute_forward(const Node* assignment, Node* user) {
    const Use use = find_use(assignment->left, user);
    if (use.stop || !use.node)
        return false;
    *use.node = *assignment;
    return true;
}

} // namespace

void substitute_temporaries(StmtList& stmts, const std::function<Node*(Node*)>& rewrite) {
    for (auto done = std::prev(stmts.end()); done != stmts.begin();) {
        const auto stmt = std::prev(done);
        const bool is_counter = sets_loop_counter(stmt->tree);
        if (is_counter || assigns_constant_to_candidate(stmt->tree)) {
            const auto user = next_user(stmts, stmt);
            if (is_counter && user != done) {
                stmts.splice(user, stmts, stmt);
                continue;
            }
            if (!is_counter && substitute_forward(stmt->tree, user->tree)) {
                user->tree = rewrite(user->tree);
                stmts.erase(stmt);
                continue;
            }
        }
        done = stmt;
    }
}

} // namespace kavrin::opt
