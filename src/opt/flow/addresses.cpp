#include "opt/flow/addresses.h"

namespace kavrin::opt {
namespace {

using enum Op;

const Node* address_root(const Node* address) {
    while (const Node* source = address_source(address))
        address = source;
    return address;
}

bool is_in_frame(const Symbol& symbol) {
    return symbol.is_auto() || symbol.sclass == StorageClass::C_ARG;
}

bool is_visible_outside(const Symbol& symbol) {
    return symbol.level == file_level || symbol.sclass == StorageClass::C_EXT ||
           symbol.sclass == StorageClass::C_EXTREF || symbol.sclass == StorageClass::C_USTATIC;
}

class AddressScan {
public:
    AddressScan(const Options& options, Followed followed)
        : callees_keep_addresses_(options.aliased_vars), followed_(followed) {}

    // An address that is followed is noted at its user, which the walk meets first.
    void visit(const Node* node) {
        if (node->is(NAME))
            named_.push_back(node->symbol);
        else if (node->is(UAND))
            visit_address(node);
        else if (is_indirection(node->op) && followed_ == Followed::offsets)
            visit_indirection(node);
        else if (is_call(node->op) && !callees_keep_addresses_)
            for (const Node* argument : call_arguments(node))
                follow(argument);
    }

    AddressesTaken finish() {
        for (Symbol* symbol : named_)
            symbol->aliased = is_visible_outside(*symbol) || escaped_.contains(symbol);
        return AddressesTaken(std::move(taken_));
    }

private:
    void visit_address(const Node* address) {
        const Node* object = skip_members(address->left);
        if (object->is(NAME)) {
            taken_.insert(object->symbol);
            if (!harmless_.contains(address) || !is_in_frame(*object->symbol))
                escaped_.insert(object->symbol);
        } else {
            not_accessed_.insert(object);
        }
    }

    // &p->m accesses nothing: it hands the pointer on.
    void visit_indirection(const Node* indirection) {
        if (!not_accessed_.contains(indirection))
            follow(indirection->left);
    }

    void follow(const Node* address) {
        if (followed_ == Followed::offsets)
            address = address_root(address);
        if (address->is(UAND))
            harmless_.insert(address);
    }

    bool callees_keep_addresses_;
    Followed followed_;
    std::vector<Symbol*> named_;
    SymbolSet taken_;
    SymbolSet escaped_;
    std::unordered_set<const Node*> harmless_;
    std::unordered_set<const Node*> not_accessed_;
};

} // namespace

const Node* address_source(const Node* address) {
    if (!address->type.is_pointer())
        return nullptr;
    const Node* left = address->left;
    const Node* right = address->right;
    switch (address->op) {
    case PLUS:
        if (left->type.is_integral() && right->type.is_pointer())
            return right;
        [[fallthrough]];
    case MINUS: return left->type.is_pointer() && right->type.is_integral() ? left : nullptr;
    case PCONV: return left->type.is_pointer() ? left : nullptr;
    case UAND: left = skip_members(left); return is_indirection(left->op) ? left->left : nullptr;
    default: return nullptr;
    }
}

Symbol* pointed_variable(const Node* address) {
    return addressed_symbol(address_root(address));
}

bool is_unchanging(const Symbol& symbol) {
    // An array has the qualifiers of its elements.
    Type type = symbol.stype;
    QualifierWord word = symbol.squal;
    Qualifiers qualifiers = word.outermost(type);
    while (type.is_array()) {
        type = type.inner();
        word = word.inner();
        qualifiers.set(word.outermost(type));
    }
    return symbol.is_static_storage() && qualifiers == Qualifier::is_const;
}

bool reads_unchanging(const Node* indirection) {
    const Node* root = address_root(indirection->left);
    if (const Symbol* variable = addressed_symbol(root))
        return is_unchanging(*variable);
    return indirection->is_const() && (root->is(UAND) ? root->left : root)->is(SCON);
}

bool AddressesTaken::is_private(const Symbol* variable) const {
    return is_in_frame(*variable) && !variable->is_volatile() && !variables_.contains(variable);
}

AddressesTaken mark_address_taken(Function& fn, Followed followed) {
    AddressScan scan(fn.options, followed);
    for_each_function_node(fn, [&](const Node* node) { scan.visit(node); });
    return scan.finish();
}

} // namespace kavrin::opt
