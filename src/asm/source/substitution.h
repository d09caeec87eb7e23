// Substitution symbols: names that stand for text. Those of .asg and .eval are global. Parameters
// and .var names belong to one macro expansion, and hide other symbols while it lasts.
#pragma once

#include "asm/source/names.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::assembler {

// What `name.L` and its kin ask for inside a macro.
enum class SymbolQualifier { text, length };

std::optional<SymbolQualifier> find_qualifier(std::string_view letters);

class SubstitutionTable {
public:
    // A parameter whose argument names a substitution symbol shares that symbol's text, so that
    // assigning to either changes both.
    using Text = std::shared_ptr<std::string>;

    explicit SubstitutionTable(LetterCase letter_case) : globals_(letter_case) {}

    bool empty() const { return globals_.empty() && locals_.empty(); }

    // The result identifies the symbol until the table changes.
    const Text* find(std::string_view name) const;

    // Assigns to the visible symbol, or makes a global one.
    void assign(std::string_view name, std::string text);

    void open_scope() { scope_starts_.push_back(locals_.size()); }
    void close_scope();
    bool scope_is_full() const;

    // False when the innermost scope had that name already.
    bool define_local(std::string_view name, Text text);

private:
    struct Local {
        std::string name;
        Text text;
    };

    const Text* find_local(std::string_view name, std::size_t first) const;

    NameMap<Text> globals_;
    std::vector<Local> locals_;
    std::vector<std::size_t> scope_starts_;
};

} // namespace kavrin::assembler
