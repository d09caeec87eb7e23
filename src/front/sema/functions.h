// Function definitions and their blocks.
//
// A scalar parameter may arrive in a register, so the body gets a local copy of it, with the same
// name. The code generator later decides whether the copy needs a place of its own.
#pragma once

#include "front/sema/declarations.h"
#include "front/sema/initializers.h"

namespace kavrin::front {

class Functions {
public:
    // Each definition is also declared in `prototype_file`, if there is one.
    Functions(Context& context, SymbolTable& symbols, SymbolTrace& trace, TypeBuilder& types,
              Compatibility& compatibility, CollectedList& parameters, Declarations& declarations,
              Statements& statements, Initializers& initializers, IfileWriter& writer,
              TextOutput* prototype_file)
        : context_(context), symbols_(symbols), trace_(trace), types_(types),
          compatibility_(compatibility), parameters_(parameters), declarations_(declarations),
          statements_(statements), initializers_(initializers), writer_(writer),
          prototype_file_(prototype_file) {}

    // `line` is where the definition began.
    void begin_function_definition(std::uint32_t line);

    void open_block();
    void end_declarations();
    void close_block();

private:
    void open_scope();
    void check_definition(const Symbol& function);
    void begin_body();
    void declare_parameters();
    void declare_parameter(CollectedParameter& parameter, bool must_be_on_stack);
    void check_parameter_list();
    void convert_parameters();
    void end_function();

    Context& context_;
    SymbolTable& symbols_;
    SymbolTrace& trace_;
    TypeBuilder& types_;
    Compatibility& compatibility_;
    CollectedList& parameters_;
    Declarations& declarations_;
    Statements& statements_;
    Initializers& initializers_;
    IfileWriter& writer_;
    TextOutput* prototype_file_;
};

} // namespace kavrin::front
