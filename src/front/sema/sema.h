// The components that give the parsed source its meaning, each handed those that it builds on.
#pragma once

#include "front/sema/calls.h"
#include "front/sema/functions.h"
#include "front/sema/tags.h"

namespace kavrin::front {

// Builds the semantic components as members of one object and hands each the members above it that
// it works with. Members are initialized in the order of their declaration, so that order is part
// of the wiring: a component has to stay below those it is given. The context and the writer are
// held by reference and must outlive the object.
struct Sema {
    Sema(Context& context, IfileWriter& writer, TextOutput* prototype_file)
        : context(context), writer(writer), prototype_file(prototype_file) {}
    // The components are handed references to their siblings, so a memberwise copy would go on
    // working with the members of the object it came from.
    Sema(const Sema&) = delete;
    Sema& operator=(const Sema&) = delete;

    Context& context;
    IfileWriter& writer;
    TextOutput* prototype_file;

    // Names and types.
    SymbolTrace trace{context};
    SymbolTable symbols{context, trace};
    TypeBuilder types{context};
    Compatibility compatibility{context.options, types};

    // Expressions.
    NodePool nodes{context};
    Folder folder{context.diagnostics, nodes};
    Conversions conversions{context.options, types, nodes, folder};
    OperandChecks checks{context, compatibility, conversions};
    Expressions expressions{context, symbols, types,       compatibility,
                            nodes,   folder,  conversions, checks};
    Calls calls{context, symbols, nodes, conversions, checks};

    // Declarations.
    DeclarationStack stack{context, types, trace};
    Tags tags{context, symbols, trace, stack, writer};
    Parameters parameters{context, symbols, trace, types, stack};
    Declarations declarations{context,       symbols, trace,      types,
                              compatibility, stack,   parameters, writer};

    // Code.
    Statements statements{context,     symbols, nodes,       folder,
                          conversions, checks,  expressions, writer};
    Initializers initializers{context, symbols,     types,      nodes, folder,
                              checks,  expressions, statements, writer};
    // `parameters.collected()` is called during construction, and gives a reference to the list
    // inside `parameters`.
    Functions functions{
        context,      symbols,    trace,        types,  compatibility, parameters.collected(),
        declarations, statements, initializers, writer, prototype_file};
};

} // namespace kavrin::front
