// The state of an assembly, in two parts. An Assembly lasts through both passes. A Pass is made
// afresh for each reading of the source, so nothing of pass 1 has to be reset, and is what the
// handlers of statements work on. Pass 1 has no listing, and its messages go nowhere.
#pragma once

#include "asm/expr/evaluator.h"
#include "asm/isa/parallel.h"
#include "asm/operations.h"
#include "asm/options.h"
#include "asm/output/debug_entries.h"
#include "asm/output/listing.h"
#include "asm/source/block_stack.h"

namespace kavrin::assembler {

struct Assembly {
    Assembly(const Options& options, Console& console);

    const Options& options;
    Console& console;
    const LetterCase letter_case;
    const OperationTable operations;
    SourceFiles files;
    const SourceFile& source;
    Module module;
    bool cross_reference;
    bool has_file_directive = false;
};

struct Statement {
    enum class Label : std::uint8_t { none, name, local };

    SourceLine line;
    Label pending = Label::none; // until it is defined, or a directive takes it
    std::string label;
    bool parallel = false; // begins with ||
    ListFields fields;
    bool listed = false; // or not to be
};

// The first half of a parallel pair, waiting for its second.
struct OpenPair {
    ParallelPair pair;
    const Section* section;
    std::optional<Report> message;
    SourcePosition position;
    std::size_t depth;
    std::string as_read;
    std::string substituted;
};

struct Pass {
    Pass(Assembly& assembly, Listing& listing, TextOutput* macro_file);
    Pass(const Pass&) = delete;

    bool is_final() const { return module.in_pass2; }
    void report(Message message) { diagnostics.report(message); }
    void report(Report report) { diagnostics.report(report); }

    // Makes the next line the statement, leaving macros and copy files that have run out. False at
    // the end of the source, where the last line stays the statement.
    bool read_source_line();
    void end_expansion();

    Operation find_operation(std::string_view name);
    // The one that the current token names.
    Operation current_operation();

    // The statement with the substitutions made so far.
    SourceLine current_line() const;
    bool lists_lines() const;
    void list_statement();
    void show_message();
    void finish_statement() {
        list_statement();
        show_message();
    }

    Assembly& assembly;
    const Options& options;
    Module& module;
    Sections& sections;
    SymbolTable& symbols;
    Listing& listing;

    Diagnostics diagnostics;
    InputStack input;
    BlockStack blocks;
    MacroTable macros;
    SubstitutionTable substitutions;
    Scanner scanner;
    Evaluator evaluator;
    SymbolEntries entries;
    DebugEntries debug;

    Statement statement;
    std::optional<OpenPair> open_pair;
    bool instruction_seen = false;
    bool copy_stack_overflowed = false;
    bool ended = false; // by .end
    unsigned error_count = 0;
    unsigned warning_count = 0;

private:
    std::string_view after_forced_substitution(std::string_view line);

    std::string forced_line_;
};

} // namespace kavrin::assembler
