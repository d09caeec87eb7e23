/*
 * Builds one typed node per operator, and folds it where the operands allow. Most builders make a
 * provisional node first and pass it to the operand checks, which work on the node itself; the
 * operand types are therefore read back from node->left and node->right, not from the arguments.
 * The type is settled next, and folding comes last because it relies on that type. After an error
 * is reported a node still comes back, often with type none, which later steps take as a sign to
 * stay quiet.
 */
#include "front/sema/expressions.h"

#include "common/target/arithmetic.h"
#include "front/pp/literals.h"

namespace kavrin::front {
namespace {

using enum BasicType;
using ifile::OperatorFlag;

// PPNUM has no case of its own and falls to T_INT, so a malformed number still becomes an integer
// node.
constexpr BasicType type_of_constant(Tok code) {
    switch (code) {
    case Tok::UCON: return T_UINT;
    case Tok::LCON: return T_LONG;
    case Tok::ULCON: return T_ULONG;
    case Tok::FCON: return T_FLOAT;
    case Tok::DCON: return T_DOUBLE;
    case Tok::LDCON: return T_LDOUBLE;
    case Tok::WCON: return T_CHAR;
    default: return T_INT;
    }
}

// Everything but the first three comes out as UGT, so the caller must make sure that `comparison`
// has an unsigned form.
constexpr Op unsigned_form(Op comparison) {
    switch (comparison) {
    case Op::LE: return Op::ULE;
    case Op::LT: return Op::ULT;
    case Op::GE: return Op::UGE;
    default: return Op::UGT;
    }
}

// Pointers count as unsigned because an address with its top bit set must compare above the lower
// ones, not as a negative number.
bool compares_unsigned(const Type& type) {
    return type.is_unsigned() || type.is_pointer();
}

// A cast may mark the member node itself, and its result is a value rather than the field. The
// member must have been selected already, since node->right is read.
bool is_bit_field(const Node* node) {
    return (node->op == Op::STDOT || node->op == Op::STREF) && !node->is_cast &&
           node->right->symbol->sclass == StorageClass::C_FIELD;
}

bool is_register(const Node* node) {
    return node->op == Op::NAME && (node->symbol->sclass == StorageClass::C_REG ||
                                    node->symbol->sclass == StorageClass::C_REGPARM);
}

// The walk ends where the suffix lists meet, at a shared tail or at their common end; it relies on
// equal type words having lists of equal length. Signatures are compared by address, so equal ones
// made apart count as different.
bool is_same_type(const Type& a, const Type& b) {
    if (a.word != b.word || a.qualifiers != b.qualifiers || a.tag != b.tag)
        return false;
    for (const Suffix *x = a.suffixes, *y = b.suffixes; x != y; x = x->next, y = y->next)
        if (x->dimension != y->dimension || x->signature != y->signature)
            return false;
    return true;
}

// (T *)100 + 2  ->  (T *)102
Node* fold_pointer_offset(Node* sum) {
    if (!sum->left->is_constant_pointer() || sum->right->op != Op::ICON)
        return sum;
    // The address lies one level below the pointer node. It is changed in place, and the pointer
    // node, which already has the type of the sum, replaces it. The offset is added as it stands,
    // without scaling.
    std::int32_t& address = sum->left->left->value;
    address = target::add(address, sum->right->value);
    return sum->left;
}

} // namespace

// Operands

Node* Expressions::build_constant(const Lexeme& token) {
    if (token.code == Tok::PPNUM)
        context_.diagnostics.report(msg::illegal_constant);
    const Type type = type_of_constant(token.code);
    if (!type.is_floating())
        return nodes_.make_int_constant(target::wrap(token.value), type);

    // FCON and LDCON end in a one-letter suffix that must not stay in the text, which folding
    // reads as a number: 1.5f is kept as 1.5. A DCON has no suffix.
    const std::size_t suffix_length = token.code == Tok::DCON ? 0 : 1;
    Node* node = nodes_.make(Op::FCON, type);
    node->text = nodes_.make_text(token.text.substr(0, token.text.size() - suffix_length));
    return node;
}

Node* Expressions::build_string(Node* previous, const Lexeme& token) {
    Node* node = previous;
    if (node) {
        // Only the last piece may end in a zero. "ab" is held as three bytes, loses its zero here,
        // and with "cd" becomes abcd and a zero: five bytes, the count that build_sizeof uses.
        node->text->pop_back();
    } else {
        node = nodes_.make(Op::SCON, types_.pointer_to(T_CHAR));
        node->text = nodes_.make_text("");
    }
    context_.memory.add(MemoryTag::literals, token.text.size());
    append_string_bytes(*node->text, token.text, context_);
    node->text->push_back('\0');
    return node;
}

Node* Expressions::build_name(Symbol& symbol) {
    // An enumerator becomes its value at once, so no name node is made and nothing is marked as
    // referenced.
    if (symbol.sclass == StorageClass::C_MOE)
        return nodes_.make_int_constant(symbol.value);
    // The mark follows the whole chain, so that the declarations linked to this one count as used
    // too.
    for (Symbol* declaration = &symbol; declaration; declaration = declaration->linked)
        declaration->is_referenced = true;
    return nodes_.make_name(symbol);
}

// Arithmetic, assignment and sequence

Node* Expressions::build_unary(Op op, Node* operand) {
    // T_INT is final for an operator that yields a truth value; any other takes the type of its
    // checked operand below.
    Node* node = nodes_.make(op, T_INT, operand);
    checks_.check_unary_operand(node);
    if (op == Op::UPLUS)
        return node->left;
    if (!info(op).flags.has(OperatorFlag::truth_value))
        node->type = node->left->type;
    return folder_.fold_expression(node);
}

Node* Expressions::build_binary(Op op, Node* left, Node* right) {
    Node* node = nodes_.make(op, T_INT, left, right);
    checks_.check_binary_operands(node);
    const Type& left_type = node->left->type;
    const Type& right_type = node->right->type;

    // One unsigned or pointer operand is enough. In -1 < 1u the operator becomes ULT, -1 is read
    // as 4294967295, and the result folds to 0.
    if (info(op).flags.has(OperatorFlag::has_unsigned_form) &&
        (compares_unsigned(left_type) || compares_unsigned(right_type)))
        node->op = unsigned_form(op);
    if (!info(op).flags.has(OperatorFlag::truth_value))
        node->type = left_type;
    // The node has a pointer's type at this point, which does not suit a difference, so
    // pointer_difference finishes it instead of the folder.
    if (op == Op::MINUS && left_type.is_pointer() && right_type.is_pointer())
        return conversions_.pointer_difference(node);
    return folder_.fold_expression(node);
}

Node* Expressions::build_assignment(Op op, Node* left, Node* right) {
    Diagnostics& diagnostics = context_.diagnostics;
    const std::string_view spelling = info(op).spelling;
    const Type& type = left->type;
    Node* node =
        nodes_.make(op == Op::ASG && type.is_struct_or_union() ? Op::STASG : op, type, left, right);
    // The separate test for SCON refuses a string literal as a target whatever is_lvalue says of
    // it.
    if (!is_lvalue(left, context_.options) || left->op == Op::SCON) {
        diagnostics.report(msg::assignment_to_value, spelling);
        return node;
    }
    if (type.is_array() || type.size() == 0) {
        diagnostics.report(msg::illegal_left_operand, spelling);
        return node;
    }

    if (has_const_part(type))
        diagnostics.report(msg::assignment_to_const);
    // A compound assignment is not folded, as its left side is an object. divides_by_zero is
    // called for its warning alone: x /= 0 is reported and the node stays.
    if (op != Op::ASG) {
        checks_.check_binary_operands(node);
        folder_.divides_by_zero(node);
        return node;
    }
    // The callback names the mismatch: two pointers that differ are only a warning in kr_mode, any
    // other pair is reported as a bad combination.
    node->right = checks_.convert_as_by_assignment(right, type, [&](bool are_pointers) {
        diagnostics.report(are_pointers ? msg::pointers_differ.warning_if(context_.options.kr_mode)
                                        : msg::operand_combination,
                           spelling);
    });
    return node;
}

// The condition is checked as the operand of the QUEST, the two results against each other under
// the COLON. The type must be set before folding, because a constant condition returns the chosen
// operand retyped to it.
Node* Expressions::build_conditional(Node* condition, Node* second, Node* third) {
    Node* colon = nodes_.make(Op::COLON, {}, second, third);
    Node* node = nodes_.make(Op::QUEST, {}, condition, colon);
    checks_.check_unary_operand(node);
    checks_.check_binary_operands(colon);
    node->type = colon->type = conditional_type(colon->left->type, colon->right->type);
    return folder_.fold_expression(node);
}

// With a single pointer, as in c ? p : 0, its type wins. Of two, one to void prevails, and
// otherwise both are merged. Qualifiers of either side are kept, so const int * beside void *
// gives const void *.
Type Expressions::conditional_type(const Type& second, const Type& third) {
    if (!second.is_pointer() || !third.is_pointer())
        return third.is_pointer() ? third : second;
    Type type = second.points_to_void()  ? second
                : third.points_to_void() ? third
                                         : compatibility_.complete_type_from(second, third);
    type.qualifiers = QualifierWord(second.qualifiers.bits() | third.qualifiers.bits());
    return type;
}

// 1, 2 folds to 2, but f(), 2 keeps its node because the left side is not a constant and must
// still be evaluated.
Node* Expressions::build_comma(Node* left, Node* right) {
    left = conversions_.value_of(left);
    right = conversions_.value_of(right);
    return folder_.fold_expression(nodes_.make(Op::COMMAOP, right->type, left, right));
}

// Addresses

Node* Expressions::build_address_of(Node* operand) {
    // A function is let through before the lvalue test, since its address may be taken although it
    // is no object. At most one error is reported, and the address node is built regardless.
    if (!operand->type.is_function() && !is_lvalue(operand, context_.options))
        context_.diagnostics.report(msg::address_of_value);
    else if (is_register(operand))
        context_.diagnostics.report(msg::address_of_register, operand->symbol->spelling());
    else if (is_bit_field(operand))
        context_.diagnostics.report(msg::address_of_field, operand->right->symbol->spelling());
    return conversions_.address_of(operand, types_.pointer_to(operand->type));
}

Node* Expressions::build_indirection(Node* operand) {
    Node* node = nodes_.make(Op::UMULT, Type::none(), operand);
    checks_.check_unary_operand(node);
    const Node* address = node->left;
    if (address->type.is_pointer())
        node->type = address->type.inner();

    // *&x  ->  x
    if (address->op == Op::UAND && is_same_type(address->left->type, node->type))
        return address->left;
    return node;
}

// a[i]  ->  *(a + i)
Node* Expressions::build_index(Node* array, Node* index) {
    Node* sum = nodes_.make(Op::INDEX, Type::none(), array, index);
    checks_.check_binary_operands(sum);
    // INDEX served to have the operands checked as a subscript; from here on the node is an
    // ordinary sum. Without a pointer on the left its type stays none.
    sum->op = Op::PLUS;
    if (sum->left->type.is_pointer())
        sum->type = sum->left->type;
    return build_indirection(fold_pointer_offset(sum));
}

// Members

// Until its member is known, the node has the type of the structure.
Node* Expressions::begin_member_reference(Op op, Node* operand) {
    operand = conversions_.value_of(operand);
    const Type& type = operand->type;
    Type structure = op == Op::STDOT ? type : type.is_pointer() ? type.inner() : Type::none();
    if (!structure.is_struct_or_union()) {
        // An operand of type none is passed over silently. The missing tag then tells
        // build_member_reference that there is no structure to search.
        if (!type.is_none())
            context_.diagnostics.report(msg::structure_required);
        structure = Type::none();
    }
    symbols_.expect_member(structure.tag);
    return nodes_.make(op, structure, operand);
}

Node* Expressions::build_member_reference(Node* node, const Name* name) {
    const auto make_stand_in = [&]() -> Symbol& {
        Symbol& member = symbols_.make_symbol(name, StorageClass::C_MOS, Type::none());
        member.is_implicit = true;
        return member;
    };
    if (!node->type.tag)
        return select_member(node, make_stand_in());

    Symbol*& member = symbols_.member(*node->type.tag, name);
    if (!member) {
        context_.diagnostics.report(msg::member_undefined, name->text);
        member = &make_stand_in();
    }
    return select_member(node, *member);
}

Node* Expressions::select_member(Node* node, Symbol& member) {
    // Taken before the type is overwritten: a member of a const structure is const itself,
    // whatever its own declaration says.
    const Qualifiers of_structure = node->type.own_qualifiers();
    node->right = nodes_.make_name(member);
    node->type = member.type;
    node->type.qualify(of_structure);
    return node;
}

// Casts and sizeof

Node* Expressions::build_cast(const Type& target, Node* operand) {
    operand = conversions_.value_of(operand);
    if (!target.is_void() && !target.is_none() && !operand->type.is_none()) {
        if (!target.is_scalar())
            context_.diagnostics.report(msg::cast_not_scalar);
        else if (!operand->type.is_scalar())
            context_.diagnostics.report(msg::operands_not_scalar, info(Op::SCONV).spelling);
    }
    Node* node = conversions_.convert_to_type(operand, target);
    // Set even where the conversion hands back the operand itself, so that is_bit_field no longer
    // takes it for a field.
    node->is_cast = true;
    return node;
}

Node* Expressions::build_sizeof(Node* operand) {
    const std::uint32_t bits = operand->type.size();
    if (bits == 0 || operand->type.is_function() || is_bit_field(operand))
        context_.diagnostics.report(msg::illegal_operand_type, "sizeof");
    // A literal's node has a pointer type, so its text is counted instead: "abc" gives 4. Other
    // sizes are rounded up to whole words; with 32-bit words, 40 bits give (40 + 31) / 32 = 2.
    const std::size_t words = operand->is_string_literal()
                                  ? operand->text->size()
                                  : (bits + target::word_bits - 1) / target::word_bits;
    // The operand's node itself turns into the constant, so the expression under sizeof is not
    // evaluated.
    operand->become_integer(static_cast<std::int32_t>(words));
    operand->type = T_UINT;
    return operand;
}

} // namespace kavrin::front
