/*
 * Turns parsed declarators into symbols, merges them with earlier declarations of the same name
 * and hands them to the writer. A declaration is first described as if it stood alone; one with
 * linkage then looks for its predecessor, which is either updated in place or linked to a new
 * symbol in an inner scope. Names used without a declaration get implicit symbols, which later
 * steps treat as replaceable. Tentative definitions, C_UEXT and C_USTATIC, wait until the end of
 * the source, when resolve_tentative_definitions must run once the file's scope holds all its
 * symbols.
 */
#include "front/sema/declarations.h"

#include "front/model/type_text.h"
#include "front/sema/storage_classes.h"

#include <algorithm>
#include <utility>

namespace kavrin::front {
namespace {

using enum StorageClass;
using Role = Declaration::Role;

// The classes that have linkage, in the order of the table below.
constexpr StorageClass linkage_classes[] = {C_EXT, C_EXTREF, C_UEXT, C_STAT, C_USTATIC};

// A cell of the table below: the class the symbol has from then on, and what to report about the
// pair. The result applies even where there is a fault. For example, C_EXTREF followed by C_EXT
// quietly gives C_EXT, while C_EXT twice gives C_EXT and a redefinition.
struct Merger {
    enum class Fault : std::uint8_t { none, linkage_changes, redefinition };

    StorageClass result;
    Fault fault = Fault::none;
};

constexpr Merger odd(StorageClass result) {
    return {result, Merger::Fault::linkage_changes};
}
constexpr Merger twice(StorageClass result) {
    return {result, Merger::Fault::redefinition};
}

// What two declarations of a name come to. Rows: the earlier one.
// clang-format off
constexpr Merger mergers[5][5] = {
    //               C_EXT          C_EXTREF     C_UEXT          C_STAT         C_USTATIC
    /* C_EXT     */ {twice(C_EXT),  {C_EXT},     {C_EXT},        twice(C_STAT), odd(C_EXT)},
    /* C_EXTREF  */ {{C_EXT},       {C_EXTREF},  {C_UEXT},       odd(C_STAT),   odd(C_USTATIC)},
    /* C_UEXT    */ {{C_EXT},       {C_UEXT},    {C_UEXT},       odd(C_STAT),   odd(C_USTATIC)},
    /* C_STAT    */ {twice(C_EXT),  {C_STAT},    odd(C_STAT),    twice(C_STAT), {C_STAT}},
    /* C_USTATIC */ {{C_STAT},      {C_USTATIC}, odd(C_USTATIC), {C_STAT},      {C_USTATIC}},
};
// clang-format on

std::size_t linkage_index(StorageClass sclass) {
    // A class that is not listed yields the size of the list, one past the last row. has_linkage
    // relies on this, and such an index must not reach the table.
    return std::ranges::find(linkage_classes, sclass) - std::begin(linkage_classes);
}

bool has_linkage(const Symbol& symbol) {
    // A static inside a function shares C_STAT with those of the file but names an object of its
    // own, so it is never merged.
    const bool is_local_static = symbol.sclass == C_STAT && symbol.level != file_level;
    return linkage_index(symbol.sclass) < std::size(linkage_classes) && !is_local_static;
}

bool is_static(StorageClass sclass) {
    return sclass == C_STAT || sclass == C_USTATIC;
}

// Callers rule out Disagreement::none first, as it would end up in the default case.
const Message<msg::Text>& message_for(Disagreement disagreement) {
    switch (disagreement) {
    case Disagreement::dimensions: return msg::dimensions_disagree;
    case Disagreement::parameters: return msg::parameters_disagree;
    case Disagreement::qualifiers: return msg::qualifiers_disagree;
    default: return msg::types_disagree;
    }
}

// Tentative definitions get their storage in the order of this number, so it shows in the layout of
// .bss and must not change.
int storage_rank(const Symbol* symbol) {
    return hash_chain(*symbol);
}

} // namespace

Symbol& Declarations::declare_identifier(Sequel sequel) {
    const Declaration& declaration = stack_.unwind_to(Role::ordinary);
    // A declarator without a name still yields a symbol for the caller, but it is not installed in
    // any scope.
    if (!declaration.declarator.name) {
        stack_.reset_declarator();
        return symbols_.make_symbol(symbols_.no_name(), C_AUTO, Type::none());
    }
    // The description has to be taken before the reset, because it reads the declarator.
    Symbol declared = describe(declaration, sequel);
    stack_.reset_declarator();

    if (Symbol* earlier = find_with_linkage(declared)) {
        // An implicit symbol is not updated, even at the same level: the real declaration gets a
        // new symbol that is linked to it.
        if (earlier->level == declared.level && !earlier->is_implicit) {
            redeclare_symbol(*earlier, declared, sequel);
            return *earlier;
        }
        link_to_outer(*earlier, declared);
    }

    Symbol& symbol = add_symbol(declared);
    if (symbol.level == parameter_level)
        parameters_.declare_old_style_parameter(symbol);
    else if (sequel != Sequel::initializer)
        writer_.write_symbol(symbol);
    trace_.print_declaration("DECLARE", symbol);
    return symbol;
}

// The specifiers are shared by all declarators of a declaration, as in int a, *b. So
// declare_identifier resets only the declarator, and the specifiers go here.
void Declarations::end_declaration() {
    stack_.unwind_to(Role::ordinary);
    stack_.reset_declaration_specifiers();
    writer_.write_tags();
}

// The symbol that the declaration would make if it were the only one.
Symbol Declarations::describe(const Declaration& declaration, Sequel sequel) {
    const Specifiers& specifiers = declaration.specifiers;
    Symbol declared{.name = declaration.declarator.name,
                    .type = stack_.finish_specifiers(),
                    .scqual = specifiers.scqual,
                    .level = symbols_.level()};
    // This comes before the storage class and the size check, so a parameter int a[] is judged as
    // a pointer and not as an array of unknown size.
    if (declared.level == parameter_level)
        declared.type = types_.decay_type(declared.type);
    declared.sclass =
        effective_storage_class({declared.spelling(), specifiers.sclass, declared.type,
                                 declared.level, sequel != Sequel::nothing},
                                symbols_.function(), context_);

    // The flag is cleared as well as reported, because combine_linkage would otherwise spread it
    // to other declarations and silence their linkage messages.
    if (declared.is_inline() && !declared.type.is_function()) {
        context_.diagnostics.report(msg::illegal_inline, declared.spelling());
        declared.scqual.clear(StorageQualifier::is_inline);
    }
    // A list of bare names, as in f(a, b), is accepted only where the function's body follows.
    if (declaration.declarator.has_identifier_list && sequel != Sequel::function_body)
        context_.diagnostics.report(msg::parameter_types_missing, declared.spelling());
    check_size(declared, sequel);
    return declared;
}

void Declarations::check_size(const Symbol& declared, Sequel sequel) {
    const Type& type = declared.type;
    // An unknown size is tolerated if an initializer will settle it, as in int a[] = {1, 2}, or if
    // a later declaration may, as in extern int a[]. C_USTATIC is left out, so static int a[]
    // without an initializer is reported.
    const bool may_be_completed = (type.is_array() && sequel == Sequel::initializer) ||
                                  (has_linkage(declared) && declared.sclass != C_USTATIC);
    const bool needs_size = !type.is_function() && declared.sclass != C_TPDEF && !may_be_completed;
    if (type.is_too_large() || (needs_size && type.size() == 0))
        context_.diagnostics.report(msg::incomplete_type, declared.spelling());
}

Symbol& Declarations::add_symbol(const Symbol& declared) {
    // An implicit symbol in the same scope may be replaced without a message. After a report the
    // new symbol is installed all the same, so the caller always gets one.
    const Symbol* visible = symbols_.find(declared.name);
    if (visible && !visible->is_implicit && symbols_.is_in_current_scope(*visible))
        context_.diagnostics.report(msg::redeclaration, declared.spelling());
    // is_implicit is not carried over from `declared`; callers that need it set it on the result.
    Symbol& symbol = symbols_.make_symbol(declared.name, declared.sclass, declared.type);
    symbol.scqual = declared.scqual;
    symbol.linked = declared.linked;
    symbols_.install_symbol(symbol);
    return symbol;
}

// Redeclarations

// An earlier declaration of the same object or function, even if a local name hides it.
Symbol* Declarations::find_with_linkage(const Symbol& declared) {
    Symbol* earlier = has_linkage(declared) ? symbols_.find(declared.name) : nullptr;
    // Skips names without linkage. With a file-level x and a local int x, an extern int x in an
    // inner block finds the file-level one.
    while (earlier && !has_linkage(*earlier))
        earlier = earlier->hidden;
    return earlier;
}

// Both symbols must have linkage, since their classes index the table. Both are changed: inline on
// either side marks the two, which also keeps the qualifier comparison below from tripping over
// it.
StorageClass Declarations::combine_linkage(Symbol& earlier, Symbol& declared) {
    Diagnostics& diagnostics = context_.diagnostics;
    const bool is_inline = earlier.is_inline() || declared.is_inline();
    earlier.scqual.set(StorageQualifier::is_inline, is_inline);
    declared.scqual.set(StorageQualifier::is_inline, is_inline);

    const Merger merger = mergers[linkage_index(earlier.sclass)][linkage_index(declared.sclass)];
    if (merger.fault == Merger::Fault::redefinition)
        diagnostics.report(msg::redefinition, declared.spelling());
    // The wording follows the later declaration: if that is static, an external name was made
    // static, otherwise the reverse.
    if (merger.fault == Merger::Fault::linkage_changes && !is_inline && !context_.options.kr_mode)
        diagnostics.report(is_static(declared.sclass) ? msg::external_made_static
                                                      : msg::static_made_external,
                           declared.spelling());
    if (earlier.scqual != declared.scqual)
        diagnostics.report(msg::qualifiers_disagree.as(Severity::F), declared.spelling());
    return merger.result;
}

// The declaration makes a symbol of its own, but knows what the outer one knows.
void Declarations::link_to_outer(Symbol& outer, Symbol& declared) {
    // Called for its messages and the inline flag. The merged class is dropped, because the outer
    // symbol keeps its own.
    combine_linkage(outer, declared);
    const Disagreement disagreement =
        compatibility_.compare_types(outer.type, declared.type, QualifierRule::equal);
    // After int a[10] at file level, extern int a[] in a block also knows the 10.
    if (disagreement == Disagreement::none)
        declared.type = compatibility_.complete_type_from(outer.type, declared.type);
    else
        context_.diagnostics.report(message_for(disagreement).as(Severity::W), declared.spelling());
    // An extern declaration of a name that is static outside refers to that static object, so it
    // must not ask for an external one.
    if (declared.sclass == C_EXTREF && is_static(outer.sclass))
        declared.sclass = C_USTATIC;
    declared.linked = &outer;
}

void Declarations::redeclare_symbol(Symbol& earlier, Symbol& declared, Sequel sequel) {
    const StorageClass sclass = combine_linkage(earlier, declared);
    const Disagreement disagreement =
        compatibility_.compare_types(earlier.type, declared.type, QualifierRule::equal);
    // On a disagreement the later type is taken as it stands and replaces the earlier one below.
    if (disagreement == Disagreement::none)
        declared.type = compatibility_.complete_type_from(earlier.type, declared.type);
    else
        context_.diagnostics.report(message_for(disagreement), declared.spelling());

    earlier.type = declared.type;
    earlier.scqual = declared.scqual;
    // The exchange stores the new class and returns the old. A symbol is written again when it
    // turns into a definition, as when C_EXTREF becomes C_EXT; C_EXTREF becoming C_UEXT waits for
    // the end of the source. With an initializer, nothing is written here, just as in
    // declare_identifier.
    const bool has_changed = std::exchange(earlier.sclass, sclass) != sclass;
    if (has_changed && (sclass == C_EXT || sclass == C_STAT) && sequel != Sequel::initializer)
        writer_.write_symbol(earlier);
    trace_.print_declaration("REDECLARE", earlier);
}

// Type names

void Declarations::begin_type_name() {
    trace_.print("TYPE NAME\n");
    stack_.push(Role::type_name);
}

// Must follow begin_type_name, whose stack entry it removes. The type is finished before the pop,
// while that entry still exists.
Type Declarations::end_type_name() {
    if (stack_.unwind_to(Role::type_name).specifiers.sclass)
        context_.diagnostics.report(msg::illegal_storage_class);
    writer_.write_tags();
    const Type type = stack_.finish_specifiers();
    stack_.pop();
    return type;
}

// Names in expressions

Symbol& Declarations::resolve_name(const Name* name, bool is_called) {
    Symbol* symbol = symbols_.find(name);
    if (!symbol)
        return declare_implicitly(name, is_called);

    // A call can go by name, but an address needs a record to refer to.
    if (symbol->is_implicit && symbol->type.is_function() && !is_called) {
        // A function implied by a call in an outer scope gets a symbol in the current one.
        // Clearing is_implicit afterwards means that further uses here find an ordinary symbol and
        // do not write it again.
        if (symbol->level != symbols_.level())
            symbol = &add_symbol(*symbol);
        symbol->is_implicit = false;
        writer_.write_symbol(*symbol);
    }
    return *symbol;
}

Symbol& Declarations::declare_implicitly(const Name* name, bool is_called) {
    Symbol declared{.name = name, .sclass = C_EXTREF, .type = Type::none()};
    trace_.indent(1);
    if (is_called) {
        // The null signature stands for no prototype, so the function is int f() and its arguments
        // stay unspecified.
        declared.type = types_.function_returning(BasicType::T_INT, nullptr);
        trace_.print("FUNCTION PROTOTYPE: %s\n", name->text);
        trace_.print("END PROTOTYPE\n");
    } else {
        // The undefined name is installed too, so further uses in its scope find it and the
        // message is not repeated. Being implicit, it is passed over when tentative definitions
        // are resolved.
        declared.sclass = symbols_.level() == file_level ? C_UEXT : C_AUTO;
        context_.diagnostics.report(msg::undefined, name->text);
    }
    Symbol& symbol = add_symbol(declared);
    symbol.is_implicit = true;
    trace_.print_declaration("DECLARE", symbol);
    trace_.indent(-1);
    return symbol;
}

// The end of the source

void Declarations::resolve_tentative_definitions() {
    std::vector<Symbol*> tentative;
    for (Symbol* symbol : symbols_.current_scope())
        if (!symbol->is_implicit &&
            (symbol->sclass == C_UEXT || (symbol->sclass == C_USTATIC && symbol->is_referenced)))
            tentative.push_back(symbol);
    // Reversing first and sorting stably gives ascending chains, with the scope's order turned
    // round within a chain. If the scope yields a, b, c on chains 2, 1, 2, the storage order is b,
    // c, a.
    std::ranges::reverse(tentative);
    std::ranges::stable_sort(tentative, {}, storage_rank);
    for (Symbol* symbol : tentative)
        resolve_tentative(*symbol);
    // Traced after the loop above, so that the final classes and types show.
    for (const Symbol* symbol : symbols_.current_scope())
        trace_.trace_symbol(*symbol);
}

void Declarations::resolve_tentative(Symbol& symbol) {
    Type& type = symbol.type;
    // A function cannot be given storage, so it is reported and not written.
    if (type.is_function())
        return context_.diagnostics.report(msg::static_function_undefined, symbol.spelling());

    symbol.sclass = symbol.sclass == C_UEXT ? C_EXT : C_STAT;
    // An array whose dimension never became known gets one element: int a[] ends up as int a[1].
    if (type.is_array() && type.dimension() == 0)
        type = types_.array_of(type.inner(), 1);
    // What remains at size 0 is, for example, a struct that was never completed. A type that is
    // too large was already reported by check_size.
    if (type.size() == 0 && !type.is_too_large())
        context_.diagnostics.report(msg::never_completed, symbol.spelling());
    if (trace_.is_on())
        trace_.print("%s\tRESOLVE TENTATIVE DEF: %s\n", symbol.spelling(),
                     declaration_text(symbol));
    writer_.write_symbol(symbol);
}

} // namespace kavrin::front
