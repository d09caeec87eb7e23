/*
 * Takes a function definition from its declarator to its closing brace, keeping the symbol table,
 * the ifile writer and the parameter list in step. The definition opens a scope for the
 * parameters; the next open_block reaches body_level and starts the body, while deeper ones are
 * plain blocks. Before any statement, parameters are declared, an old-style list is turned into a
 * signature, and register parameters are copied to locals. The current function is set in the
 * symbol table throughout, and cleared when the body closes.
 */
#include "front/sema/functions.h"

#include "front/model/type_text.h"

namespace kavrin::front {
namespace {

using enum StorageClass;

// Null for a symbol that is no function as well as for a function without a signature, so one test
// serves callers for both.
const Signature* signature_of(const Symbol& function) {
    return function.type.is_function() ? function.type.signature() : nullptr;
}

bool is_variadic(const Symbol& function) {
    const Signature* signature = signature_of(function);
    return signature && signature->is_variadic;
}

} // namespace

void Functions::begin_function_definition(std::uint32_t line) {
    Symbol& function = declarations_.declare_identifier(Declarations::Sequel::function_body);
    symbols_.set_function(&function);
    if (!context_.options.quiet && !function.is_static_inline())
        context_.console.print("   \"%s\"   ==> %s\n", context_.position.file, function.spelling());
    // The declaration is checked and ended before the scope opens, because that scope belongs to
    // the parameters and not to the function's own name.
    check_definition(function);
    declarations_.end_declaration();
    open_scope();
    writer_.begin_function(line);
}

void Functions::check_definition(const Symbol& function) {
    const auto report = [&](const Message<msg::Text>& message) {
        context_.diagnostics.report(message, function.spelling());
    };
    // The checks below take the type apart as a function's, so nothing more can be said of another
    // type.
    if (!function.type.is_function())
        return report(msg::illegal_function_type);

    const Type result = function.type.inner();
    // Size 0 marks an incomplete result, such as a structure not yet defined; void is the one such
    // type allowed.
    if (result.size() == 0 && !result.is_void())
        report(msg::illegal_function_type);
    if (function.sclass != C_EXT && function.sclass != C_STAT)
        report(msg::function_storage_class.as(Severity::F));
    if (function.is_inline() && is_variadic(function))
        report(msg::inline_variadic);
    if (function.is_inline() && result.is_aggregate())
        report(msg::inline_result_type);
}

// Blocks

void Functions::open_scope() {
    constexpr int max_levels = 20;
    // Prints the level about to be entered, which is the number that close_block prints for the
    // same block. A block that is too deep is reported but stays open, so that its closing still
    // matches.
    trace_.print("{ -------- OPEN BLOCK (%d) --------\n", symbols_.level() + 1);
    symbols_.open_scope();
    if (symbols_.level() >= max_levels)
        context_.diagnostics.report(msg::blocks_too_deep);
}

void Functions::open_block() {
    declarations_.end_declaration();
    open_scope();
    // Parameters have a level of their own, so the first brace of a definition arrives at
    // body_level and any inner one beyond it.
    if (symbols_.level() == body_level)
        begin_body();
    else
        writer_.open_block();
}

void Functions::end_declarations() {
    // The declarations must be ended in the output before the initializers of locals are emitted,
    // as those are code.
    writer_.end_declarations();
    initializers_.emit_local_initializers();
}

void Functions::close_block() {
    // Read before anything closes, since end_function leaves the table at file_level and the trace
    // still needs the old number.
    const int level = symbols_.level();
    declarations_.end_declaration();
    if (level == body_level) {
        end_function();
    } else {
        writer_.close_block();
        symbols_.close_block_scope();
    }
    trace_.print("} -------- CLOSE BLOCK (%d) --------\n", level);
}

void Functions::begin_body() {
    declare_parameters();
    if (!parameters_.is_prototype)
        check_parameter_list();
    // Printed only after an old-style list has been checked, so that the text shows the signature
    // derived from it.
    if (prototype_file_)
        prototype_file_->print("%s;\n", declaration_text(*symbols_.function()));
    writer_.begin_body();
    // The copies are locals of the body and can be written only once the writer has begun it.
    convert_parameters();
    statements_.init_statements();
}

void Functions::end_function() {
    symbols_.close_labels();
    // Closes the body and the parameter scope alike, however many levels are open.
    while (symbols_.level() > file_level)
        symbols_.close_block_scope();
    symbols_.set_function(nullptr);
    writer_.end_function();
}

// Parameters

void Functions::declare_parameters() {
    std::vector<CollectedParameter>& list = parameters_.parameters;
    if (parameters_.is_prototype) {
        // The prototype's symbols were collected with the declarator; they are entered in the
        // current scope here so that the body can find them.
        for (Symbol* symbol : parameters_.scope)
            symbols_.install_symbol(*symbol);
        const Symbol* first = list.front().symbol;
        // A lone unnamed void, as in f(void), means no parameters, so it must not be declared as
        // one.
        if (list.size() == 1 && first && !first->is_named() && first->type.is_void())
            list.clear();
    }

    // The variable arguments are found by the address of the last named one.
    for (CollectedParameter& parameter : list)
        declare_parameter(parameter,
                          &parameter == &list.back() && is_variadic(*symbols_.function()));
}

void Functions::declare_parameter(CollectedParameter& parameter, bool must_be_on_stack) {
    Diagnostics& diagnostics = context_.diagnostics;
    const Symbol& function = *symbols_.function();
    // Only a name from an old-style list can lack a symbol here: one that was never declared is an
    // int.
    const bool was_undeclared = !parameter.symbol;
    if (was_undeclared) {
        parameter.symbol = &symbols_.make_symbol(parameter.name, C_ARG, BasicType::T_INT);
        parameter.symbol->level = parameter_level;
        symbols_.install_symbol(*parameter.symbol);
    }

    Symbol& symbol = *parameter.symbol;
    if (!symbol.is_named())
        diagnostics.report(msg::parameter_name_missing, function.spelling());
    else if (parameters_.is_prototype && symbol.type.size() == 0)
        diagnostics.report(msg::incomplete_type, symbol.spelling());
    if (was_undeclared || parameters_.is_prototype)
        trace_.print_declaration("PARM DECL", symbol);

    // Aggregates and the last named parameter before variable arguments stay in memory as C_ARG;
    // the others arrive in registers, and convert_parameters gives them a local copy.
    symbol.sclass = must_be_on_stack || symbol.type.is_aggregate() ? C_ARG : C_REGPARM;
    if (function.is_static_inline() && symbol.type.is_aggregate())
        diagnostics.report(msg::inline_aggregate_parameter, symbol.spelling());
    writer_.write_symbol(symbol);
}

// An old-style definition expects its arguments promoted. That must be what any earlier prototype
// says, which then stays in force.
void Functions::check_parameter_list() {
    Symbol& function = *symbols_.function();
    if (!function.type.is_function())
        return;

    std::vector<Parameter> promoted;
    // Relies on declare_parameter having filled in each symbol. A char parameter enters the list
    // as int, while const int keeps its type and loses only the const.
    for (const CollectedParameter& parameter : parameters_.parameters) {
        const Type& type = parameter.symbol->type;
        const TypeWord word = types_.argument_promotion(type);
        promoted.push_back(
            {parameter.name, word == type.word ? type.with_own_qualifiers({}) : word.basic()});
    }
    // An empty list is written as a single void, the way a prototype says that there are no
    // parameters.
    if (promoted.empty())
        promoted.push_back({symbols_.no_name(), BasicType::T_VOID});

    const Signature* earlier = signature_of(function);
    const Signature* signature = types_.make_signature(promoted, is_variadic(function),
                                                       earlier || function.is_static_inline());
    if (earlier && !compatibility_.parameters_agree(*earlier, *signature))
        return context_.diagnostics.report(msg::parameters_disagree, function.spelling());
    function.type = types_.function_returning(function.type.inner(), signature);
}

void Functions::convert_parameters() {
    for (const CollectedParameter& parameter : parameters_.parameters) {
        // A C_ARG parameter already has a place in memory and is used there.
        if (parameter.symbol->sclass != C_REGPARM)
            continue;
        Symbol& local = symbols_.make_symbol(parameter.name, parameter.is_register ? C_REG : C_AUTO,
                                             parameter.symbol->type);
        // The copy has the parameter's name in the inner scope and so hides it: the body works on
        // the copy. An unnamed one cannot be looked up, but is still written and saved.
        if (local.is_named())
            symbols_.install_symbol(local);
        writer_.write_symbol(local);
        initializers_.save_parameter_copy(local, *parameter.symbol);
    }
}

} // namespace kavrin::front
