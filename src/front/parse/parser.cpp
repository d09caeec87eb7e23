/*
 * Joins the table-driven LR parser to the preprocessor and to the semantic components. The base
 * class fetches tokens through next_token and passes reductions to run_rule_action, which hands
 * them on to the shared Sema. A name is classified as it is read, by the symbols known at that
 * moment, so reading and checking have to run in step: tokens cannot be fetched ahead in bulk.
 */
#include "front/parse/parser.h"

#include "common/lr/parser.h"
#include "front/parse/actions.h"

#include <utility>

namespace kavrin::front {
namespace {

const lr::Tables tables
#include "front/grammar.inc"
    ;

// The grammar writes these as quoted characters.
constexpr std::pair<Tok, std::string_view> punctuator_names[] = {
    {Tok::LPAREN, "TK_LPAREN"},     {Tok::RPAREN, "TK_RPAREN"}, {Tok::LBRACKET, "TK_LBRACKET"},
    {Tok::RBRACKET, "TK_RBRACKET"}, {Tok::LBRACE, "TK_LBRACE"}, {Tok::RBRACE, "TK_RBRACE"},
    {Tok::SCOLON, "TK_SCOLON"},     {Tok::COMMA, "TK_COMMA"},   {Tok::QUEST, "TK_QUEST"},
    {Tok::COLON, "TK_COLON"},
};

class Parser final : public lr::Parser<SemanticValue> {
public:
    static constexpr std::size_t max_depth = 512;

    Parser(Preprocessor& source, Sema& sema, Context& context)
        : lr::Parser<SemanticValue>(tables, max_depth,
                                    context.options.trace_parser ? &context.console : nullptr),
          source_(source), sema_(sema), context_(context) {
        // Codes are dealt out in sequence, so `keywords` has to list its words in the order of the
        // Tok values from ASM on.
        int code = static_cast<int>(Tok::ASM);
        for (const std::string_view keyword : keywords)
            keyword_codes_[context.names.intern(keyword)] = static_cast<Tok>(code++);
    }

    bool is_at_end() const { return token_.code == Tok::END; }

private:
    int next_token(SemanticValue& value) override {
        token_ = source_.pp_next_token();
        value = token_.name ? classify_name(token_.name) : SemanticValue{token_.code};
        // Runs after the lookup, so what it sets applies to names read later, not to this one.
        sema_.symbols.expect_ordinary();
        return static_cast<int>(value.token);
    }

    SemanticValue classify_name(const Name* name) {
        if (const Tok keyword = keyword_codes_[name]; keyword != Tok::END)
            return {keyword};
        // Keywords are matched by the whole name; symbols go by the significant one, which is also
        // what the semantic value carries.
        name = context_.names.significant(name);
        const Symbol* symbol = sema_.symbols.lookup_identifier(name);
        const bool is_type = symbol && symbol->sclass == StorageClass::C_TPDEF;
        // An unknown name comes out as NAME with a null symbol.
        return {.token = is_type ? Tok::TNAME : Tok::NAME, .name = name, .symbol = symbol};
    }

    SemanticValue run_rule_action(int rule, std::span<SemanticValue> right_side) override {
        // Without `front::` the call would find this member, which hides the free function.
        return front::run_rule_action(rule, right_side, token_, sema_);
    }

    void parse_error(std::string_view message) override {
        constexpr std::size_t longest_quotation = 50;
        // The text decides: anything else aborts as a limit that was reached, so this wording has
        // to match the base class's exactly.
        if (message != "syntax error")
            context_.diagnostics.abort(msg::limit_reached, message);
        context_.diagnostics.report(msg::syntax_error, token_.text.substr(0, longest_quotation));
    }

    std::string_view token_name(int token) const override {
        for (const auto& [code, name] : punctuator_names)
            if (static_cast<int>(code) == token)
                return name;
        const std::string_view name = tables.symbol_names[tables.token_symbol[token]];
        return name.starts_with("TK_") ? name : "-unknown-";
    }

    Preprocessor& source_;
    Sema& sema_;
    Context& context_;
    ByName<Tok> keyword_codes_; // END for any other name
    Lexeme token_;
};

} // namespace

void parse_translation_unit(Preprocessor& source, Sema& sema) {
    Parser parser(source, sema, sema.context);
    if (parser.parse())
        return;
    // Both ways end in Abort; the extra message is left out if parsing failed at the end of the
    // input.
    if (!parser.is_at_end())
        sema.context.diagnostics.report(msg::cannot_recover);
    throw Abort();
}

} // namespace kavrin::front
