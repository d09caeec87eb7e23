/*
 * Words the closing messages of an assembly and sends the same text to the console and the
 * listing.
 */
#include "asm/output/summary.h"

namespace kavrin::assembler {
namespace {

std::string counted(unsigned count, std::string_view noun) {
    return format("%u %s%s", count, noun, count == 1 ? "" : "s");
}

} // namespace

void report_undefined_symbols(const SymbolTable& symbols, TextOutput& console, Listing& listing) {
    // The names come in the table's hash order, not alphabetically.
    const std::vector<Symbol*> undefined = symbols.in_hash_order(
        [](const Symbol& symbol) { return symbol.is_undefined() && !symbol.global; });
    // Leaving here keeps the listing from starting a new page for nothing.
    if (undefined.empty())
        return;

    const auto write_line = [&](std::string_view text) {
        console.print("%s\n", text);
        listing.write_line(text);
    };
    listing.break_page();
    write_line("The following symbols are undefined:");
    for (const Symbol* symbol : undefined)
        write_line("  " + symbol->name);
}

void report_counts(unsigned errors, unsigned warnings, bool quiet, TextOutput& console,
                   Listing& listing) {
    // One error and no warnings give "1 Error,  No Warnings"; no errors and two warnings give "No
    // Errors, 2 Warnings".
    const std::string text = format("\n %s, %s\n", errors ? counted(errors, "Error") : "No Errors",
                                    warnings ? counted(warnings, "Warning") : " No Warnings");
    if (!quiet || errors > 0 || warnings > 0)
        console.write(text);
    // The listing gets the counts even when the console is kept quiet.
    listing.write(text);
}

} // namespace kavrin::assembler
