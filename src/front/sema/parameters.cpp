/*
 * Reads the parameter lists of function declarators, with types or with bare names, and keeps in
 * collected_ the one that a definition at file level may need. Each list runs from
 * begin_parameter_list to end_parameter_list, with a scope and an entry in open_lists_ of its own.
 * Lists can nest and share parameters_ as a stack: a list remembers where its part starts, makes a
 * signature from it and cuts it off at the end.
 */
#include "front/sema/parameters.h"

#include "front/model/type_text.h"
#include "front/sema/storage_classes.h"

#include <algorithm>

namespace kavrin::front {

using enum StorageClass;
using Role = Declaration::Role;

void Parameters::begin_parameter_list() {
    const Declarator& declarator = stack_.top().declarator;
    const auto steps = std::span(declarator.steps).first(declarator.step_count);
    // Has to be worked out before derive_function adds a step for this list. In `int (*f(int
    // a))(char b)` the list with a finds no function step, while the one with b finds that of f
    // and is not collected.
    const bool is_first_list =
        std::ranges::count(steps, Derivation::DT_FCN, &Declarator::Step::derivation) == 0;
    const bool is_collected =
        is_first_list && symbols_.level() == file_level && stack_.top().role == Role::ordinary;
    if (is_collected) {
        collected_.parameters.clear();
        collected_.is_prototype = false;
    }

    stack_.derive_function();
    trace_.print("FUNCTION PROTOTYPE: %s\n", declarator.spelling());
    stack_.push(Role::parameter);
    symbols_.open_scope();
    open_lists_.push_back({parameters_.size(), is_collected});
}

void Parameters::declare_parameter() {
    const Declaration& declaration = stack_.unwind_to(Role::parameter);
    const Declarator& declarator = declaration.declarator;
    const Name* name = declarator.name ? declarator.name : symbols_.no_name();
    // Only a symbol of the same level clashes, so a parameter may hide a name from further out.
    if (const Symbol* known = symbols_.find(name); known && known->level == symbols_.level())
        context_.diagnostics.report(msg::redeclaration, name->text);
    if (declarator.has_identifier_list)
        context_.diagnostics.report(msg::parameter_types_missing, name->text);

    const Type type = types_.decay_type(stack_.finish_specifiers());
    const StorageClass sclass = effective_storage_class(
        {name->text, declaration.specifiers.sclass, type, parameter_level}, nullptr, context_);
    // The symbol gets C_ARG even if the parameter was declared `register`; that survives only as
    // the flag given to collect.
    Symbol& symbol = symbols_.make_symbol(name, C_ARG, type);
    if (symbol.is_named())
        symbols_.install_symbol(symbol);
    parameters_.push_back({name, type});
    if (open_lists_.back().is_collected) {
        collected_.is_prototype = true;
        collect({name, &symbol, sclass == C_REG});
    }

    if (trace_.is_on())
        trace_.print("%s\tPARAMETER:\t%s\t%s\n", name->text, sclass_name(symbol.sclass),
                     declaration_text(symbol));
    stack_.reset_declaration_specifiers();
}

void Parameters::add_ellipsis() {
    open_lists_.back().is_variadic = true;
    trace_.print("...\tELLIPSIS\n");
}

void Parameters::add_parameter_name(const Name* name) {
    trace_.print("%s\tPARAMETER ID [%d]\n", name->text, collected_.parameters.size());
    if (const Symbol* known = symbols_.find(name); known && known->sclass == C_TPDEF)
        context_.diagnostics.report(msg::typedef_as_parameter, name->text);
    if (open_lists_.back().is_collected) {
        // Looked up before collect, or the name would find itself.
        const bool is_repeated = find_collected(name);
        if (collect({name}) && is_repeated)
            context_.diagnostics.report(msg::redeclaration, name->text);
    }
    stack_.enclosing().declarator.has_identifier_list = true;
}

void Parameters::end_parameter_list() {
    const OpenList list = open_lists_.back();
    open_lists_.pop_back();
    // The symbols have to be copied while their scope is still the current one.
    if (list.is_collected)
        collected_.scope.assign(symbols_.current_scope().begin(), symbols_.current_scope().end());
    symbols_.close_scope();
    stack_.unwind_to(Role::parameter);
    stack_.pop();

    Declarator& declarator = stack_.top().declarator;
    const auto parameters = std::span(parameters_).subspan(list.first_parameter);
    // `parameters` is a view into parameters_, so the signature must be made before the resize
    // below. A list that is empty or has only names leaves the step without one.
    if (!parameters.empty() && !declarator.is_erroneous)
        declarator.steps[declarator.step_count - 1].signature =
            types_.make_signature(parameters, list.is_variadic);
    parameters_.resize(list.first_parameter);
    trace_.print("END PROTOTYPE\n");
}

void Parameters::declare_old_style_parameter(Symbol& symbol) {
    CollectedParameter* parameter = find_collected(symbol.name);
    if (!parameter)
        return context_.diagnostics.report(msg::not_a_parameter, symbol.spelling());
    if (collected_.is_prototype)
        return context_.diagnostics.report(msg::redundant_parameter, symbol.spelling());
    parameter->symbol = &symbol;
    // Must be read before the class is overwritten: `register int a;` ends up as C_ARG with
    // is_register set.
    parameter->is_register = symbol.sclass == C_REG;
    symbol.sclass = C_ARG;
}

bool Parameters::collect(const CollectedParameter& parameter) {
    constexpr std::size_t max_parameters = 32;
    // The 33rd parameter and those after it are reported and dropped, so find_collected will not
    // know them.
    const bool has_room = collected_.parameters.size() < max_parameters;
    if (has_room)
        collected_.parameters.push_back(parameter);
    else
        context_.diagnostics.report(msg::too_many_parameters);
    return has_room;
}

CollectedParameter* Parameters::find_collected(const Name* name) {
    // Of repeated names the first is found, so a later declaration goes to that one.
    const auto found = std::ranges::find(collected_.parameters, name, &CollectedParameter::name);
    return found != collected_.parameters.end() ? &*found : nullptr;
}

} // namespace kavrin::front
