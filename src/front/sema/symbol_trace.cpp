#include "front/sema/symbol_trace.h"

#include "front/model/type_text.h"

#include <array>

namespace kavrin::front {

std::string sclass_name(StorageClass sclass) {
    constexpr std::array names{"C_NULL",   "C_AUTO",  "C_EXT",     "C_STAT",  "C_REG",
                               "C_EXTREF", "C_LABEL", "C_ULABEL",  "C_MOS",   "C_ARG",
                               "C_STRTAG", "C_MOU",   "C_UNTAG",   "C_TPDEF", "C_USTATIC",
                               "C_ENTAG",  "C_MOE",   "C_REGPARM", "C_FIELD", "C_UEXT"};
    const auto number = static_cast<std::size_t>(sclass);
    return number < names.size() ? format("%-9s", names[number]) : format("(%d)    ", number);
}

int hash_chain(const Symbol& symbol) {
    constexpr std::uint32_t hash_values = 2011;
    constexpr std::uint32_t chains = 211;
    using enum StorageClass;
    if (symbol.sclass == C_MOS || symbol.sclass == C_MOU || symbol.sclass == C_FIELD)
        return -1;
    std::uint32_t hash = 0;
    for (const char c : symbol.spelling())
        hash = 4 * hash + c;
    return static_cast<int>(hash % hash_values % chains);
}

void SymbolTrace::print_declaration(std::string_view event, const Symbol& symbol) {
    if (is_on())
        print("%s\t%s @%d:\t%s\t%s\n", symbol.spelling(), event, symbol.level,
              sclass_name(symbol.sclass), declaration_text(symbol));
}

void SymbolTrace::trace_symbol(const Symbol& symbol) {
    if (!is_on())
        return;
    const Symbol* hidden = symbol.hidden;
    const std::string link = hidden ? format("[%d,%d]", hidden->level, hidden->record.index) : "0";
    print("%s: class=%s len=%d scope=%d index=%d hash=%d offset=%d link=%s\n", symbol.spelling(),
          sclass_name(symbol.sclass), symbol.spelling().size(), symbol.level, symbol.record.index,
          hash_chain(symbol), symbol.value, link);
}

void SymbolTrace::begin_line(std::string_view message) {
    constexpr int step_width = 3;
    constexpr std::size_t tab_width = 8;

    std::string text;
    for (const char c : message) {
        if (c == '\t')
            text.append(tab_width - text.size() % tab_width, ' ');
        else
            text += c;
    }
    context_.console.print("%4u| %*s%s", context_.position.line, depth_ * step_width, "", text);
}

} // namespace kavrin::front
