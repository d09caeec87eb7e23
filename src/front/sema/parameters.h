// The parameter lists of declarators. The first list of a declarator at file level may turn out to
// be that of a function definition, so what it declares is kept until that is known.
#pragma once

#include "front/sema/specifiers.h"
#include "front/sema/symbol_table.h"

#include <vector>

namespace kavrin::front {

struct CollectedParameter {
    const Name* name;
    Symbol* symbol = nullptr; // none for a name that an old-style definition has not declared
    bool is_register = false;
};

struct CollectedList {
    std::vector<CollectedParameter> parameters;
    std::vector<Symbol*> scope; // all that the list declared: tags and enumerators too
    bool is_prototype = false;
};

class Parameters {
public:
    Parameters(Context& context, SymbolTable& symbols, SymbolTrace& trace, TypeBuilder& types,
               DeclarationStack& stack)
        : context_(context), symbols_(symbols), trace_(trace), types_(types), stack_(stack) {}

    void begin_parameter_list();
    void declare_parameter();
    void add_ellipsis();
    void add_parameter_name(const Name* name);
    void end_parameter_list();

    // A declaration between the ")" of a function definition and its "{".
    void declare_old_style_parameter(Symbol& symbol);

    CollectedList& collected() { return collected_; }

private:
    struct OpenList {
        std::size_t first_parameter;
        bool is_collected;
        bool is_variadic = false;
    };

    bool collect(const CollectedParameter& parameter);
    CollectedParameter* find_collected(const Name* name);

    Context& context_;
    SymbolTable& symbols_;
    SymbolTrace& trace_;
    TypeBuilder& types_;
    DeclarationStack& stack_;

    std::vector<OpenList> open_lists_;
    std::vector<Parameter> parameters_; // of all open lists
    CollectedList collected_;
};

} // namespace kavrin::front
