#include "asm/output/cross_reference.h"

#include <algorithm>

namespace kavrin::assembler {
namespace {

constexpr std::size_t max_references = 127;
constexpr std::size_t references_per_line = 4;
constexpr std::size_t references_column = 50;

// A symbol starts a page unless a line is left for every so many of its references.
constexpr int references_per_line_kept_free = 9;

void start_page(Listing& listing) {
    listing.list_page_header();
    listing.write(format("%-33s%-12s%-8s%s\n\n", "LABEL", "VALUE", "DEFN", "REF"));
}

std::vector<Occurrence> last_references(const Symbol& symbol) {
    std::vector<Occurrence> references = symbol.occurrences;
    std::erase_if(references, [](const Occurrence& use) { return use.defines; });
    if (references.size() > max_references)
        references.erase(references.begin(), references.end() - max_references);
    return references;
}

std::string value_and_definition(const Symbol& symbol) {
    if (!symbol.is_defined())
        return format("%-17s", symbol.global ? "REF" : "UNDF");
    const auto found = std::ranges::find_if(symbol.occurrences, &Occurrence::defines);
    const Occurrence definition = found == symbol.occurrences.end() ? Occurrence{' '} : *found;
    return format("%08x%c  %c%4u ", symbol.value.bits, section_mark(symbol.value.section),
                  definition.file_letter, definition.line);
}

void write_symbol(const Symbol& symbol, Listing& listing) {
    const std::vector<Occurrence> references = last_references(symbol);
    if (listing.lines_left() <= 1 + (std::ssize(references) - 1) / references_per_line_kept_free)
        start_page(listing);

    std::string text = format("%-32s %s", symbol.name, value_and_definition(symbol));
    for (std::size_t i = 0; i < references.size(); ++i) {
        if (i > 0 && i % references_per_line == 0)
            text.append("\n").append(references_column, ' ');
        format_to(text, " %c%4u ", references[i].file_letter, references[i].line);
    }
    listing.write(text += '\n');
}

} // namespace

void write_cross_reference(const SymbolTable& symbols, Listing& listing) {
    start_page(listing);
    for (const Symbol* symbol : symbols.in_name_order())
        if (symbol->kind != SymbolKind::cpu_register)
            write_symbol(*symbol, listing);
}

} // namespace kavrin::assembler
