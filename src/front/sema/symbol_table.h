// Which declaration a name stands for. Ordinary identifiers, tags and labels are apart, and so are
// the members of each structure. A name leads straight to its innermost symbol, which remembers the
// one that it hides; closing a scope uncovers those again.
#pragma once

#include "front/sema/symbol_trace.h"

#include <span>
#include <unordered_map>
#include <vector>

namespace kavrin::front {

class SymbolTable {
public:
    SymbolTable(Context& context, SymbolTrace& trace) : context_(context), trace_(trace) {}

    // A symbol of the current level that no name leads to yet.
    Symbol& make_symbol(const Name* name, StorageClass sclass, const Type& type);
    Tag& make_tag(const Name* name, BasicType kind);
    const Name* no_name() { return context_.names.intern(""); }

    // Makes a tag or an ordinary symbol visible until the current scope is closed.
    void install_symbol(Symbol& symbol);
    Symbol* find(const Name* name) { return ordinary_[name]; }
    Tag* find_tag(const Name* name) { return static_cast<Tag*>(tags_[name]); }

    // The entry for a member, which is null until it is assigned.
    Symbol*& member(const Tag& tag, const Name* name) { return members_[{&tag, name}]; }

    // Labels are visible in the whole function.
    Symbol* find_label(const Name* name);
    Symbol& add_label(const Name* name, StorageClass sclass, int number);
    void close_labels();

    // For the parser, which has to tell typedef names from others. It says beforehand when the next
    // token, if it is a name, is not an ordinary identifier.
    void expect_tag() { expected_ = {.is_tag = true}; }
    void expect_member(const Tag* tag) { expected_ = {.member_of = tag}; }
    void expect_ordinary() { expected_ = {}; }
    Symbol* lookup_identifier(const Name* name);

    // Blocks and parameter lists both count.
    int level() const { return static_cast<int>(scope_starts_.size()) - 1; }

    // The outermost block of a function shares its scope with the parameters.
    bool is_in_current_scope(const Symbol& symbol) const;

    void open_scope();
    void close_block_scope();
    void close_scope();

    // In the order of their declaration.
    std::span<Symbol* const> current_scope() const {
        return std::span(installed_).subspan(scope_starts_.back());
    }

    // The function whose definition is being read, if any.
    Symbol* function() const { return function_; }
    void set_function(Symbol* function) { function_ = function; }

private:
    struct MemberKey {
        const Tag* tag;
        const Name* name;

        bool operator==(const MemberKey&) const = default;
    };
    struct MemberHash {
        std::size_t operator()(const MemberKey& key) const {
            return std::hash<const Tag*>()(key.tag) ^ key.name->hash;
        }
    };
    struct Expectation {
        bool is_tag = false;
        const Tag* member_of = nullptr;
    };

    Symbol*& innermost(const Symbol& symbol);

    Context& context_;
    SymbolTrace& trace_;
    Arena arena_;
    ByName<Symbol*> ordinary_;
    ByName<Symbol*> tags_;
    ByName<Symbol*> labels_;
    std::unordered_map<MemberKey, Symbol*, MemberHash> members_;

    std::vector<Symbol*> installed_; // in all open scopes
    std::vector<std::size_t> scope_starts_{0};
    std::vector<Symbol*> function_labels_;
    Symbol* function_ = nullptr;
    Expectation expected_;
};

} // namespace kavrin::front
