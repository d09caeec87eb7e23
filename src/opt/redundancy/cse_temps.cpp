/*
 * Gives a triple at most one temporary, made on first demand with the size and type of the node
 * that asked. owners_ leads back from the temporary to the triple, so that a name put in an
 * expression's place still counts as that expression.
 */
#include "opt/redundancy/cse_temps.h"

#include "opt/redundancy/forms.h"

namespace kavrin::opt {
namespace {

using enum Op;

char temp_letter(const Node* node) {
    // &a + 4 loses its offset here and gets K because of &a.
    while (node->is(IDENTITY) || node->is(PCONV) || is_offset(node))
        node = node->left;
    return is_constant(node->op) || addressed_symbol(node) ? 'K' : 'U';
}

} // namespace

CseTemps::CseTemps(Function& fn, const Triples& triples)
    : fn_(fn), triples_(triples.count()), temps_(static_cast<std::size_t>(triples.count())) {}

Symbol* CseTemps::temp_for(const Node* node) {
    // The node must have a triple, since that is the index.
    Symbol*& temp = temps_[static_cast<std::size_t>(node->triple)];
    if (!temp) {
        temp = fn_.symbols.make_temp(temp_letter(node), node->nsize, node->type, node->triple);
        triples_.add(node->triple);
        owners_[temp] = node->triple;
    }
    return temp;
}

Node* CseTemps::temp_name(const Node* node) {
    return name_in_place_of(fn_.trees, temp_for(node), node);
}

int CseTemps::triple_of(const Node* node) const {
    if (node->is(NAME))
        if (const auto owner = owners_.find(node->symbol); owner != owners_.end())
            return owner->second;
    return node->triple;
}

} // namespace kavrin::opt
