/*
 * Sorts the triples of names and loads once, by what can reach them and by type, so that a kill
 * takes only a few set operations. A store that shows its variable ends in kill_variable; one
 * through an unknown pointer starts from all indirect loads and the aliased names, and is narrowed
 * by pointer arithmetic and type. A call kills a fixed set and whatever its pointer arguments add.
 * The kill functions only add to the set they are given, so the effects of several nodes can be
 * gathered in one.
 */
#include "opt/redundancy/aliases.h"

#include "opt/flow/addresses.h"

namespace kavrin::opt {
namespace {

using enum Op;

TypeClass class_of(Type type) {
    using enum BasicType;
    // An array counts as its elements, while pointers share one class whatever they point to.
    // Signed and unsigned forms go together, as C lets either access the other's object; int and
    // long stay apart even where their sizes agree.
    while (type.is_array())
        type = type.inner();
    if (type.is_derived())
        return TypeClass::other;
    switch (type.basic()) {
    case T_CHAR:
    case T_UCHAR: return TypeClass::character;
    case T_SHORT:
    case T_USHORT: return TypeClass::short_int;
    case T_INT:
    case T_UINT:
    case T_ENUM: return TypeClass::plain_int;
    case T_LONG:
    case T_ULONG: return TypeClass::long_int;
    case T_FLOAT: return TypeClass::single_float;
    case T_DOUBLE: return TypeClass::double_float;
    case T_LDOUBLE: return TypeClass::long_double;
    case T_STRUCT:
    case T_UNION: return TypeClass::structure;
    default: return TypeClass::other;
    }
}

bool selects_from_union(const Node* object) {
    for (; object->is(STDOT) || object->is(STREF); object = object->left) {
        if (object->right->symbol->sclass == StorageClass::C_MOU)
            return true;
        // What stands left of -> is a pointer, not an enclosing object, so the search ends with
        // this member.
        if (object->is(STREF))
            break;
    }
    return false;
}

// A store to a member counts as one to its structure. So does u->words[i] = x, which changes the
// union's other members whatever their types.
TypeClass stored_class(const Node* indirection) {
    if (indirection->is(STREF))
        return TypeClass::structure;
    for (const Node* address = indirection->left; address; address = address_source(address))
        if (address->is(UAND) && selects_from_union(address->left))
            return TypeClass::structure;
    return class_of(indirection->otype);
}

bool is_pointer_arithmetic(const Node* address) {
    // In *(p = p + 1) the address is the assignment, and its right side holds the sum.
    const Op op = (address->is(ASG) ? address->right : address)->op;
    return op == PLUS || op == PLUSASG || op == MINUS || op == MINUSASG || is_increment(op);
}

// The access tells the type, not its address: that of *(int *)vp was made as a pointer to void.
bool points_into_aggregate(const Node* indirection) {
    if (indirection->is(STREF) || !is_scalar(indirection->type))
        return true;
    // A character pointer may step through the bytes of a scalar, so arithmetic on it proves
    // nothing.
    return class_of(indirection->otype) != TypeClass::character &&
           is_pointer_arithmetic(indirection->left);
}

bool callees_reach(const Symbol& variable) {
    return variable.aliased || variable.is_static_storage();
}

} // namespace

AliasSets::AliasSets(const Function& fn, const Triples& triples)
    : aliased_names_(triples.count()), aliased_scalars_(triples.count()),
      indirect_(triples.count()), nonscalar_indirect_(triples.count()),
      unknown_indirect_(triples.count()), killed_by_calls_(triples.count()) {
    for (int triple = 0; triple < triples.count(); ++triple) {
        const Node* node = triples[triple];
        // Names and loads that cannot change are left out here, so no kill reports them, even
        // though the type classes include them.
        if (node->is(NAME) && !is_unchanging(*node->symbol))
            add_name(node);
        else if (is_indirection(node->op) && !reads_unchanging(node))
            add_indirection(node);
    }
    build_type_classes(fn, triples);
}

void AliasSets::add_name(const Node* name) {
    const Symbol& variable = *name->symbol;
    accessed_via_[&variable].push_back(name->triple);
    if (callees_reach(variable))
        killed_by_calls_.add(name->triple);
    if (variable.aliased) {
        aliased_names_.add(name->triple);
        if (is_scalar(variable.stype))
            aliased_scalars_.add(name->triple);
    }
}

void AliasSets::add_indirection(const Node* indirection) {
    const int triple = indirection->triple;
    const Symbol* variable = pointed_variable(indirection->left);
    indirect_.add(triple);
    if (points_into_aggregate(indirection))
        nonscalar_indirect_.add(triple);
    // A load at a constant address fits neither case: a store to a named variable leaves it alone,
    // but indirect stores and calls may kill it.
    if (variable)
        accessed_via_[variable].push_back(triple);
    else if (!is_constant_address(indirection->left))
        unknown_indirect_.add(triple);
    if (!variable || callees_reach(*variable))
        killed_by_calls_.add(triple);
}

// Every occurrence counts: *(char *)p and *(int *)p are one triple, since both load one word.
void AliasSets::build_type_classes(const Function& fn, const Triples& triples) {
    std::array<BitSet, class_count> members;
    members.fill(triples.empty_set());
    const auto members_of = [&](TypeClass type_class) -> BitSet& {
        return members[static_cast<std::size_t>(type_class)];
    };
    for_each_function_node(fn, [&](const Node* node) {
        if (is_access(node->op) && has_triple(node)) {
            // The NAME's own type may be that of a cast, so the variable's type decides.
            const Type type = node->is(NAME) ? node->symbol->otype : node->otype;
            members_of(class_of(type)).add(node->triple);
        }
    });

    // Taken before the two sets are filled, or every class would overlap everything. A store to a
    // float then reaches the accesses to floats, characters and structures but not those to ints,
    // while one to a character or a structure reaches all.
    const BitSet universal = members_of(TypeClass::character) | members_of(TypeClass::structure);
    members_of(TypeClass::character).fill();
    members_of(TypeClass::structure).fill();
    for (std::size_t i = 0; i < class_count; ++i)
        overlapping_[i] = members[i] | universal;
}

const BitSet& AliasSets::overlapping(TypeClass type_class) const {
    return overlapping_[static_cast<std::size_t>(type_class)];
}

void AliasSets::kill_variable(const Symbol& variable, TypeClass stored, BitSet& killed) const {
    if (variable.aliased) {
        // A later load may use the variable's type or the one it was stored with: after *(float
        // *)&i = x, with i an aliased int, both int and float loads through unknown pointers are
        // killed, except those that arithmetic keeps off scalars.
        BitSet loads = overlapping(class_of(variable.otype)) | overlapping(stored);
        loads &= unknown_indirect_;
        if (is_scalar(variable.stype))
            loads -= nonscalar_indirect_;
        killed |= loads;
    }
    if (const auto known = accessed_via_.find(&variable); known != accessed_via_.end())
        for (const int triple : known->second)
            killed.add(triple);
}

void AliasSets::kill_indirect_store(const Node* indirection, BitSet& killed) const {
    const TypeClass stored = stored_class(indirection);
    if (const Symbol* variable = pointed_variable(indirection->left))
        return kill_variable(*variable, stored, killed);

    // The names must be added before the scalars are taken out again. With an int pointer p of
    // unknown target, p[i] = x spares the aliased int variables, while *p = x kills them.
    BitSet reached = indirect_;
    if (!is_constant_address(indirection->left))
        reached |= aliased_names_;
    if (points_into_aggregate(indirection))
        reached -= aliased_scalars_;
    reached &= overlapping(stored);
    killed |= reached;
}

void AliasSets::kill_store(const Node* lvalue, BitSet& killed) const {
    const Node* object = skip_members(lvalue);
    // An lvalue that is neither a name nor an indirection gives no type to narrow by, so it kills
    // every indirect load and aliased name.
    if (object->is(NAME))
        kill_variable(*object->symbol, class_of(object->symbol->otype), killed);
    else if (is_indirection(object->op))
        kill_indirect_store(object, killed);
    else
        killed |= indirect_ | aliased_names_;
}

// The callee may also store through its arguments, and so reach what is not otherwise aliased.
void AliasSets::kill_call(const Node* call, BitSet& killed) const {
    for (const Node* argument : call_arguments(call)) {
        if (!argument->type.is_pointer())
            continue;
        const TypeClass stored = class_of(argument->otype.inner());
        if (const Symbol* variable = pointed_variable(argument))
            kill_variable(*variable, stored, killed);
        else
            killed |= indirect_ & overlapping(stored);
    }
    // Whatever the arguments, this covers static and aliased variables, and the loads not known to
    // be of a variable out of the callee's reach.
    killed |= killed_by_calls_;
}

void AliasSets::kill_effect(const Node* node, BitSet& killed) const {
    if (is_store(node->op))
        kill_store(node->left, killed);
    else if (is_call(node->op))
        kill_call(node, killed);
}

} // namespace kavrin::opt
