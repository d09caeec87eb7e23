// The macros that are defined, starting with the predefined ones and those of the command line.
#pragma once

#include "front/base/context.h"
#include "front/pp/token.h"

#include <memory>
#include <optional>

namespace kavrin::front {

struct Macro {
    enum class Kind : std::uint8_t { ordinary, standard, current_line, current_file };

    const Name* name = nullptr;
    Kind kind = Kind::ordinary;
    std::optional<std::size_t> param_count; // none for an object-like macro

    // Parameters are MACPARAM tokens, and each "##" stands in front of its two operands.
    TokenList body;

    // The command line may define a name twice; removing the macro then uncovers this one.
    std::unique_ptr<Macro> hidden;

    bool is_standard() const { return kind != Kind::ordinary; }
};

// Finds the tokens of a replacement that the compiler or the command line supplies as a text.
void tokenize_replacement(TokenList& list, Context& context);

// `text` as a string literal.
std::string quoted_literal(std::string_view text);

class MacroTable {
public:
    explicit MacroTable(Context& context);

    const Macro* lookup_macro(const Name* name) { return macros_[name].get(); }

    // Replaces any macro of the same name, with a warning unless that changes nothing.
    void define(Macro macro);
    void remove_macro(const Name* name);

private:
    void define_standard_macros();
    void define_target_macros();
    void define_from_option(std::string_view text);
    void create_macro(std::string_view name, std::string_view text,
                      Macro::Kind kind = Macro::Kind::ordinary);
    void account_for(const Macro& macro);

    Context& context_;
    ByName<std::unique_ptr<Macro>> macros_;
};

} // namespace kavrin::front
