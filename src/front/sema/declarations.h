// Declares objects, functions and typedef names: as a new symbol, or, when the name has linkage and
// was declared in this scope before, by merging into that one.
#pragma once

#include "front/sema/compatibility.h"
#include "front/sema/parameters.h"
#include "front/write/ifile_writer.h"

namespace kavrin::front {

class Declarations {
public:
    // What follows the declarator.
    enum class Sequel : std::uint8_t { nothing, initializer, function_body };

    Declarations(Context& context, SymbolTable& symbols, SymbolTrace& trace, TypeBuilder& types,
                 Compatibility& compatibility, DeclarationStack& stack, Parameters& parameters,
                 IfileWriter& writer)
        : context_(context), symbols_(symbols), trace_(trace), types_(types),
          compatibility_(compatibility), stack_(stack), parameters_(parameters), writer_(writer) {}

    // The symbol is written, unless it has an initializer. One whose declarator was lost to a
    // syntax error has neither name nor type.
    Symbol& declare_identifier(Sequel sequel);
    void end_declaration();

    void begin_type_name();
    Type end_type_name();

    // What a name in an expression stands for. One that is unknown is declared on the spot.
    Symbol& resolve_name(const Name* name, bool is_called);

    // At the end of the source: gives storage to what was declared but never defined.
    void resolve_tentative_definitions();

private:
    Symbol describe(const Declaration& declaration, Sequel sequel);
    void check_size(const Symbol& declared, Sequel sequel);
    Symbol* find_with_linkage(const Symbol& declared);
    StorageClass combine_linkage(Symbol& earlier, Symbol& declared);
    void link_to_outer(Symbol& outer, Symbol& declared);
    void redeclare_symbol(Symbol& earlier, Symbol& declared, Sequel sequel);
    Symbol& add_symbol(const Symbol& declared);
    Symbol& declare_implicitly(const Name* name, bool is_called);
    void resolve_tentative(Symbol& symbol);

    Context& context_;
    SymbolTable& symbols_;
    SymbolTrace& trace_;
    TypeBuilder& types_;
    Compatibility& compatibility_;
    DeclarationStack& stack_;
    Parameters& parameters_;
    IfileWriter& writer_;
};

} // namespace kavrin::front
