// Delivers the tokens of the current line with its macros expanded.
//
// Nothing is copied. A stack of inputs is kept instead: the line at the bottom, and above it the
// body of a macro or one of its arguments. An argument is only a place among the tokens further
// down, which are read, and expanded, each time the body names the parameter:
//
//     #define twice(x) x + x         2  argument  N          (in the line)
//     twice(N) * 3                   1  body      x ^ + x
//                                    0  line      twice(N) ^ * 3
//
// Only "#" and "##" make new text, which is then read like a body.
#pragma once

#include "front/pp/macro_table.h"
#include "front/pp/pp_writer.h"
#include "front/pp/source_line.h"

#include <array>
#include <optional>
#include <vector>

namespace kavrin::front {

class Expander {
public:
    // What is delivered outside directives is also written to `echo`, if there is one.
    Expander(Context& context, SourceLine& line, MacroTable& macros, PpWriter* echo)
        : context_(context), line_(line), macros_(macros), echo_(echo) {}

    // Starts on the current line: at its beginning, or at the operands of its directive.
    void begin_line() { restart(0, false); }
    void begin_directive() { restart(SourceLine::first_operand, true); }

    // END at the end of the line.
    Lexeme next() { return next_token(true); }
    Lexeme next_unexpanded() { return next_token(false); }

private:
    static constexpr int max_inputs = 32;
    static constexpr int no_input = -1;

    // Tokens of the line or body that is the input at `level`.
    struct Span {
        int level;
        std::uint32_t begin;
        std::uint32_t end;
    };

    // A run of `spans_`: more than one if the list began in a body and ended behind it.
    struct Argument {
        std::uint32_t first_span;
        std::uint32_t end_span;
    };

    // What is left to read of an input.
    struct Cursor {
        Span span;
        Argument further;
        bool at_start; // the space in front of an argument is no part of it
    };

    struct Input {
        enum class Kind : std::uint8_t { line, body, argument };

        Kind kind;
        Cursor cursor;
        const TokenList* list = nullptr; // not for an argument
        const Macro* macro = nullptr;    // not for text that was made on the way
        std::size_t first_argument = 0;  // it owns the arguments and spans from here on
        std::size_t argument_count = 0;
        std::size_t first_span = 0;
    };

    void restart(std::uint32_t first_token, bool in_directive);
    Lexeme next_token(bool expand_names);

    int top() const { return depth_ - 1; }
    Input& push_input(Input::Kind kind);
    void pop_input();
    const Token* current(Input& input);
    const TokenList& list_of(const Input& input) const;
    void consume(Input& input);
    void pass_space(const Input& input, const Token& token);
    Lexeme take(Input& input, const Token& token);
    bool is_echoing() const { return echo_ && !in_directive_ && operand_owner_ == no_input; }

    bool replace(const Token& token, bool expand_names);
    bool begin_expansion(const Macro& macro);
    bool is_being_expanded(const Macro& macro, int from) const;
    void begin_body(const Macro& macro);
    bool begin_invocation(const Macro& macro);
    std::optional<int> find_open_parenthesis(const Macro& macro);
    bool line_goes_on_with_parenthesis(const Macro& macro);
    bool collect_arguments(const Macro& macro, int scanned);
    void add_to_argument(const Cursor& cursor, std::uint32_t first_span);
    bool begin_argument(const Input& reader, std::uint32_t number);

    void apply_operator(Tok code);
    void append_operand(std::string& text, bool escaping);
    void begin_text(std::string_view text);

    Context& context_;
    SourceLine& line_;
    MacroTable& macros_;
    PpWriter* echo_;
    bool in_directive_ = false;

    std::array<Input, max_inputs> inputs_{};
    std::array<TokenList, max_inputs> made_texts_; // one for each input
    int depth_ = 0;
    std::vector<Argument> arguments_;
    std::vector<Span> spans_;

    // While an operand of "#" or "##" is read: the input that holds the operator.
    int operand_owner_ = no_input;
    bool space_in_operand_ = false;
};

} // namespace kavrin::front
