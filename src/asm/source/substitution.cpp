/*
 * Keeps the locals of all open scopes in one vector, with scope_starts_ holding the index where
 * each scope begins. Lookups run from the back, so the innermost local wins, and globals come
 * last. close_scope(), scope_is_full() and define_local() need an open scope.
 */
#include "asm/source/substitution.h"

namespace kavrin::assembler {

std::optional<SymbolQualifier> find_qualifier(std::string_view letters) {
    using enum SymbolQualifier;
    constexpr std::pair<std::string_view, SymbolQualifier> qualifiers[] = {
        {"L", length}, {"SL", length}, {"A", text}, {"SA", text},
        {"V", text},   {"SV", text},   {"S", text}, {"SS", text},
    };
    for (const auto& [name, qualifier] : qualifiers)
        if (equals_ignoring_case(letters, name))
            return qualifier;
    return std::nullopt;
}

const SubstitutionTable::Text* SubstitutionTable::find(std::string_view name) const {
    const Text* local = find_local(name, 0);
    return local ? local : globals_.find(name);
}

void SubstitutionTable::assign(std::string_view name, std::string text) {
    if (const Text* existing = find(name))
        **existing = std::move(text);
    else
        globals_[name] = std::make_shared<std::string>(std::move(text));
}

void SubstitutionTable::close_scope() {
    locals_.resize(scope_starts_.back());
    scope_starts_.pop_back();
}

bool SubstitutionTable::scope_is_full() const {
    constexpr std::size_t max_locals = 32;
    return locals_.size() - scope_starts_.back() == max_locals;
}

bool SubstitutionTable::define_local(std::string_view name, Text text) {
    // Outer scopes are not searched, since hiding their names is allowed. A repeated name is added
    // all the same and hides the earlier one.
    const bool is_new = !find_local(name, scope_starts_.back());
    locals_.push_back({std::string(name), std::move(text)});
    return is_new;
}

const SubstitutionTable::Text* SubstitutionTable::find_local(std::string_view name,
                                                             std::size_t first) const {
    for (std::size_t i = locals_.size(); i-- > first;)
        if (globals_.same_name(locals_[i].name, name))
            return &locals_[i].text;
    return nullptr;
}

} // namespace kavrin::assembler
