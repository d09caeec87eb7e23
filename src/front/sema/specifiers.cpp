/*
 * Keeps a stack of declarations that are still being read, and makes a type of the one on top. The
 * add methods store keywords in slots, the derive methods append the steps of the declarator, and
 * finish_specifiers combines the two once both are complete. Clashing type keywords and impossible
 * derivations are reported at once and leave a flag, which makes the type come out as
 * Type::none(). A repeated storage class or qualifier is reported too, but the type is still
 * built.
 */
#include "front/sema/specifiers.h"

namespace kavrin::front {
namespace {

using enum BasicType;
using enum Derivation;

// The declaration present from the start counts, so 19 can be pushed on top of it.
constexpr std::size_t max_nesting = 20;

// There are no arrays of functions, and functions return neither.
constexpr bool may_derive(Derivation outer, Derivation inner) {
    // `int f()[3]` arrives as DT_FCN, then DT_ARY, and is refused. In `int (*f())[3]` a DT_PTR
    // comes between the two, and both pairs pass.
    return inner == DT_FCN ? outer == DT_PTR : inner != DT_ARY || outer != DT_FCN;
}

// A missing base counts as T_INT, so `short` alone gives T_SHORT. Apart from T_INT only `long
// double` takes a size.
constexpr std::optional<BasicType> with_size(BasicType base, BasicType size) {
    if (base == T_INT)
        return size;
    return base == T_DOUBLE && size == T_LONG ? std::optional(T_LDOUBLE) : std::nullopt;
}

// Takes the base after its size was applied. `signed` makes a difference to T_CHAR alone, since
// T_SCHAR is a type of its own.
constexpr std::optional<BasicType> with_sign(BasicType base, Sign sign) {
    const bool is_signed = sign == Sign::is_signed;
    switch (base) {
    case T_CHAR: return is_signed ? T_SCHAR : T_UCHAR;
    case T_SHORT: return is_signed ? base : T_USHORT;
    case T_INT: return is_signed ? base : T_UINT;
    case T_LONG: return is_signed ? base : T_ULONG;
    default: return std::nullopt;
    }
}

} // namespace

DeclarationStack::DeclarationStack(Context& context, TypeBuilder& types, SymbolTrace& trace)
    : context_(context), types_(types), trace_(trace), declarations_(1) {
    declarations_.reserve(max_nesting); // references to them must last
}

void DeclarationStack::push(Declaration::Role role) {
    // Checked before the push, because growing past the reserved capacity would move the
    // declarations.
    if (declarations_.size() == max_nesting)
        context_.diagnostics.abort(msg::declarations_too_deep);
    declarations_.push_back({role});
    trace_.indent(1);
}

void DeclarationStack::pop() {
    declarations_.pop_back();
    trace_.indent(-1);
}

// A declaration of that role must be on the stack, as nothing else ends the loop.
Declaration& DeclarationStack::unwind_to(Declaration::Role role) {
    while (top().role != role)
        pop();
    return top();
}

// Specifiers

Specifiers& DeclarationStack::specifiers() {
    Specifiers& current = top().specifiers;
    if (current.line == 0)
        current.line = context_.position.line;
    return current;
}

// A second keyword for a slot is an error even if it is the same one: `long long` fills the size
// twice, as `int char` does the base.
void DeclarationStack::fill(auto& slot, auto keyword) {
    if (slot) {
        illegal_combination();
        specifiers().is_erroneous = true;
    }
    slot = keyword;
}

void DeclarationStack::add_storage_class(StorageClass sclass) {
    // The first storage class stays, and the declaration is not marked erroneous.
    if (specifiers().sclass)
        context_.diagnostics.report(msg::storage_class_combination);
    else
        specifiers().sclass = sclass;
}

void DeclarationStack::add_storage_qualifier(StorageQualifier qualifier) {
    constexpr StorageQualifiers distances{StorageQualifier::is_near, StorageQualifier::is_far};
    // Near and far are looked up as a pair, any other qualifier by itself. A reported qualifier is
    // set all the same.
    if (specifiers().scqual.has(distances.has(qualifier) ? distances : qualifier))
        context_.diagnostics.report(msg::qualifier_combination);
    specifiers().scqual.set(qualifier);
}

void DeclarationStack::add_type_specifier(BasicType keyword) {
    // The size has a slot of its own so that `long int` and `int long` come to the same.
    fill(keyword == T_SHORT || keyword == T_LONG ? specifiers().size : specifiers().base, keyword);
}

void DeclarationStack::add_sign(Sign sign) {
    fill(specifiers().sign, sign);
}

void DeclarationStack::add_type_qualifier(Qualifier qualifier) {
    specifiers().qualifiers = add_pointer_qualifier(specifiers().qualifiers, qualifier);
}

void DeclarationStack::add_typedef_name(const Symbol& name) {
    fill(specifiers().typedef_name, &name);
}

// Declarators

void DeclarationStack::begin_declarator(const Name* name) {
    specifiers(); // there may have been none to note the line
    top().declarator.name = name;
}

Qualifiers DeclarationStack::add_pointer_qualifier(Qualifiers so_far, Qualifier added) {
    if (so_far.has(added))
        context_.diagnostics.report(msg::qualifier_combination);
    return so_far | added;
}

void DeclarationStack::derive_pointer(Qualifiers qualifiers) {
    add_derivation({DT_PTR, qualifiers});
}

// An absent dimension and a refused one both leave 0 in the step, and the array is derived
// nevertheless. A value below zero is accepted if its type is unsigned, since it then stands for a
// large number.
void DeclarationStack::derive_array(const Node* dimension) {
    Declarator::Step step{DT_ARY};
    if (dimension && dimension->op != Op::ICON)
        context_.diagnostics.report(msg::dimension_not_constant);
    else if (dimension && dimension->value <= 0 &&
             (dimension->value == 0 || !dimension->type.is_unsigned()))
        context_.diagnostics.report(msg::dimension_not_positive);
    else if (dimension)
        step.dimension = dimension->value;
    add_derivation(step);
}

void DeclarationStack::derive_function() {
    add_derivation({DT_FCN});
}

void DeclarationStack::add_derivation(Declarator::Step step) {
    Declarator& declarator = top().declarator;
    // The last step so far is the outer one of the new pair. After a first error further steps are
    // dropped, so one bad declarator is not reported again and again.
    const std::size_t count = declarator.step_count;
    if (declarator.is_erroneous)
        return;
    if (count == declarator.steps.size()) {
        context_.diagnostics.report(msg::too_many_derivations);
        declarator.is_erroneous = true;
    } else if (count > 0 && !may_derive(declarator.steps[count - 1].derivation, step.derivation)) {
        illegal_combination();
        declarator.is_erroneous = true;
    } else {
        declarator.steps[declarator.step_count++] = step;
    }
}

// The type

Type DeclarationStack::finish_specifiers() {
    const Declaration& declaration = top();
    const Declarator& declarator = declaration.declarator;
    if (declaration.specifiers.is_erroneous || declarator.is_erroneous)
        return Type::none();

    Type type = declaration.specifiers.typedef_name ? typedef_type(declaration)
                                                    : basic_type(declaration.specifiers);
    // For `int *a[3]` the steps are array, pointer: i = 1 makes a pointer to int, then i = 0 an
    // array of 3 of those. Without steps the type stays as it is.
    for (std::size_t i = declarator.step_count; i-- > 0;) {
        const Declarator::Step& step = declarator.steps[i];
        type = step.derivation == DT_PTR   ? types_.pointer_to(type, step.qualifiers)
               : step.derivation == DT_ARY ? types_.array_of(type, step.dimension)
                                           : types_.function_returning(type, step.signature);
    }
    return type;
}

Type DeclarationStack::basic_type(const Specifiers& specifiers) {
    // The size has to go before the sign. `unsigned long` passes from T_INT through T_LONG to
    // T_ULONG; with the sign first, with_size would meet T_UINT and refuse it.
    std::optional<BasicType> basic = specifiers.base.value_or(T_INT);
    if (specifiers.size)
        basic = with_size(*basic, *specifiers.size);
    if (basic && specifiers.sign)
        basic = with_sign(*basic, *specifiers.sign);
    if (!basic)
        return illegal_combination();

    Type type = specifiers.tag ? specifiers.tag->type : *basic;
    type.qualify(specifiers.qualifiers);
    return type;
}

Type DeclarationStack::typedef_type(const Declaration& declaration) {
    const Specifiers& specifiers = declaration.specifiers;
    const Declarator& declarator = declaration.declarator;
    Type type = specifiers.typedef_name->type;
    // add_derivation compares steps only with each other, so the innermost step is checked here
    // against the type behind the name. If F names a function type, `F *p` passes and `F a[3]`
    // does not.
    if (specifiers.base || specifiers.size || specifiers.sign ||
        (declarator.step_count > 0 &&
         !may_derive(declarator.steps[declarator.step_count - 1].derivation,
                     type.word.derivation())))
        return illegal_combination();

    // A qualifier that the type does not accept is reported, but the type is still used.
    if (!type.qualify(specifiers.qualifiers))
        context_.diagnostics.report(msg::qualifier_combination);
    type.alias = specifiers.typedef_name;
    return type;
}

Type DeclarationStack::illegal_combination() {
    context_.diagnostics.report(msg::type_combination);
    return Type::none();
}

} // namespace kavrin::front
