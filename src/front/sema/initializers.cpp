/*
 * Turns the values of an initializer into static data or into assignments, with a cursor to tell
 * which element each value is for. begin_initializer picks the object, braces and values then move
 * the cursor, and end_initializer completes an array of unknown length and writes the records.
 * static_object_ decides the path of a value: if it is set, values gather in static_values_,
 * otherwise they become saved assignments. Those outlive the initializer and wait until
 * emit_local_initializers passes them on as statements.
 */
#include "front/sema/initializers.h"

#include "common/target/arithmetic.h"

#include <algorithm>
#include <optional>

namespace kavrin::front {
namespace {

using enum BasicType;
using enum StorageClass;

bool has_static_storage(StorageClass sclass) {
    return sclass == C_EXT || sclass == C_STAT || sclass == C_EXTREF || sclass == C_USTATIC ||
           sclass == C_UEXT;
}

bool is_pointer_made_integer(const Node& node) {
    return node.op == Op::SCONV && node.type.is_integral() &&
           node.type.size() == target::word_bits && node.left->type.is_pointer();
}

bool is_pointer_with_offset(const Node& node) {
    return (node.op == Op::PLUS || node.op == Op::MINUS) && node.type.is_pointer() &&
           node.right->op == Op::ICON;
}

// What a part of a constant initializer has to be.
enum class Wanted : std::uint8_t { value, address, static_object };

// What the left operand of `node` must be for `node` to be `wanted`; nothing if it cannot be that.
std::optional<Wanted> wanted_of_operand(const Node& node, Wanted wanted) {
    if (wanted == Wanted::static_object) {
        if (node.op == Op::UMULT || node.op == Op::STREF)
            return Wanted::address;
        return node.op == Op::STDOT ? std::optional(wanted) : std::nullopt;
    }
    if (node.op == Op::UAND)
        return Wanted::static_object;
    if (node.op == Op::PCONV && (node.left->type.is_integral() || node.left->type.is_pointer()))
        return Wanted::value;
    if (is_pointer_with_offset(node) || (wanted == Wanted::value && is_pointer_made_integer(node)))
        return Wanted::address;
    return std::nullopt;
}

// Whether the linker can work the value out: a number, or the address of something static with a
// constant offset. All that need looking into are on the left edge of the tree.
bool is_constant_initializer(const Node* node) {
    // Each step to the left operand changes what is wanted. `&x.b + 4` has to be a value at PLUS,
    // an address at UAND and a static object at STDOT and NAME, so it is constant if x is static.
    // A number will do only where a value is wanted.
    for (std::optional wanted = Wanted::value; wanted; node = node->left) {
        if (node->op == Op::SCON)
            return true;
        if (node->op == Op::ICON || node->op == Op::FCON)
            return wanted == Wanted::value;
        if (node->op == Op::NAME)
            return wanted == Wanted::static_object && has_static_storage(node->symbol->sclass);
        wanted = wanted_of_operand(*node, *wanted);
    }
    return false;
}

bool is_char_array(const Type& type) {
    const TypeWord element = type.word.inner();
    return type.is_array() && (element == T_CHAR || element == T_SCHAR || element == T_UCHAR);
}

} // namespace

void Initializers::begin_initializer(Symbol& object) {
    object_ = &object;
    is_ignored_ = !object.is_named() || object.level == parameter_level;
    // An object without a type starts as if both messages had been given, so its values cause no
    // more of them.
    excess_was_reported_ = overflow_was_reported_ = object.type.is_none();
    if (object.is_named())
        check_initializable();

    cursor_.begin(object.type);
    static_values_.clear();
    static_object_ = object.is_automatic() || is_ignored_ ? nullptr : &object;
    if (static_object_)
        writer_.begin_initial_data();
}

void Initializers::check_initializable() {
    const Type& type = object_->type;
    if (!object_->is_automatic() && object_->sclass != C_EXT && object_->sclass != C_STAT)
        context_.diagnostics.report(msg::cannot_initialize, object_->spelling());
    // An array is judged by its element, because `int a[]` may still get its length from the
    // values.
    if (type.is_function() || (type.is_array() ? type.inner() : type).size() == 0) {
        context_.diagnostics.report(msg::illegal_initialized_type, object_->spelling());
        excess_was_reported_ = true; // there is no telling how many values it takes
    }
}

void Initializers::open_initializer_brace() {
    if (has_room() && !static_object_ && is_at_outermost() && object_->type.is_aggregate())
        make_hidden_copy();
    enter(true);
}

void Initializers::make_hidden_copy() {
    const Name* name = context_.names.intern(format(".init%d", hidden_copy_count_++));
    static_object_ = &symbols_.make_symbol(name, C_STAT, object_->type);
    static_object_->type.qualify(Qualifier::is_const);
    writer_.begin_initial_data();
}

void Initializers::enter(bool is_braced) {
    constexpr int max_levels = 32; // the object itself is one
    const int depth = cursor_.aggregate_depth();
    cursor_.enter(is_braced);
    // Only the step onto level 32 reports; going deeper stays silent. Braces around a scalar leave
    // the depth as it was and do not count.
    if (cursor_.aggregate_depth() > depth && cursor_.aggregate_depth() == max_levels)
        context_.diagnostics.report(msg::initializers_too_deep);
}

// Whether there is an element for another value. The first one too many is reported.
bool Initializers::has_room() {
    if (is_ignored_)
        return false;
    if (cursor_.is_full() && !std::exchange(excess_was_reported_, true))
        context_.diagnostics.report(msg::too_many_initializers, object_->spelling());
    return !cursor_.is_full();
}

void Initializers::add_initializer(Node* value) {
    // `char s[8] = "ab"` has 3 characters with its NUL, fewer than 8, so it goes through a hidden
    // copy that is assigned as a whole. With `char s[3]` each character gets its own assignment.
    const bool is_whole_local = !static_object_ && is_at_outermost();
    const Type& type = object_->type;

    // Assigning the characters one by one would leave the rest of the array unset.
    if (is_whole_local && value->is_string_literal() && is_char_array(type) &&
        type.dimension() > value->text->size())
        make_hidden_copy();

    // Braces may be left out, but a local structure may also be copied from another.
    if (!is_whole_local || !value->type.is_struct_or_union())
        while (cursor_.element_type().is_aggregate())
            enter(false);
    if (!has_room())
        return;

    // Looked up only after the loop, as enter can move the levels in memory. A string spreads over
    // characters only on the level of a character array; in `char *p[]` it is a single value.
    const InitializerCursor::Level& level = cursor_.levels().back();
    if (value->is_string_literal() && level.is_aggregate && is_char_array(level.type))
        init_char_array_from_string(*value);
    else
        store_initializer_value(value);
    cursor_.settle();
}

// The final NUL is left out if there is no room for it.
void Initializers::init_char_array_from_string(const Node& string) {
    const std::string& text = *string.text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // `char s[2] = "ab"` ends here at the NUL without a message. In `char s[1]` it is has_room
        // that stops at the 'b' and reports it.
        const bool is_final_nul = i + 1 == text.size();
        if ((is_final_nul && cursor_.is_full()) || !has_room())
            break;
        // By way of unsigned char, a byte such as 0xE9 starts as 233 even where char is signed.
        // The conversion to the element type comes when it is stored.
        store_initializer_value(nodes_.make_int_constant(static_cast<unsigned char>(text[i])));
    }
    // Counts the unset tail as skipped, 5 scalars for "ab" in `char s[8]`, and makes the level
    // full, so that settle can leave it if it has no braces.
    cursor_.pass_rest();
}

void Initializers::store_initializer_value(Node* value) {
    Diagnostics& diagnostics = context_.diagnostics;
    const std::string_view name = object_->spelling();
    value = checks_.convert_as_by_assignment(value, cursor_.element_type(), [&](bool are_pointers) {
        diagnostics.report(
            are_pointers ? msg::initializer_pointer_disagrees.warning_if(context_.options.kr_mode)
                         : msg::initializer_type_disagrees,
            name);
    });
    // Only a local value outside any aggregate may be computed at run time. Static data and the
    // elements of an aggregate must be constant.
    if ((static_object_ || cursor_.aggregate_depth() > 0) && !is_constant_initializer(value))
        diagnostics.report(msg::initializer_not_constant, name);

    if (!static_object_) {
        save_local_initialization(current_element(), value);
    } else {
        // The skip goes in front of the value to keep the order of storage: `int a[2][3] = {{1},
        // {2}}` gives 1, SKIP 2, 2. Scalars left out after the last value get no node.
        if (const std::uint64_t skipped = cursor_.take_skipped()) {
            static_values_.push_back(nodes_.make(Op::SKIP, T_INT));
            static_values_.back()->value = static_cast<std::int32_t>(skipped);
        }
        folder_.fit_floating_constants(value);
        static_values_.push_back(value);
    }
    cursor_.step();
}

// The expression for the element at the cursor, such as `object.text[3]`.
Node* Initializers::current_element() {
    Node* element = nodes_.make_name(*object_);
    for (const InitializerCursor::Level& level : cursor_.levels()) {
        // Level 0 and braces around a scalar select no part of the object, so they add nothing to
        // the expression.
        if (!level.is_aggregate)
            continue;
        const auto position = static_cast<std::int32_t>(level.position);
        element = level.type.is_array()
                      ? expressions_.build_index(element, nodes_.make_int_constant(position))
                      : expressions_.select_member(nodes_.make(Op::STDOT, element->type, element),
                                                   *level.type.tag->members[position]);
    }
    return element;
}

void Initializers::end_initializer() {
    const std::size_t count = cursor_.finish();
    if (is_ignored_)
        return;
    // A copy, since complete_array replaces the type in the symbol. The writer thus gets the type
    // as it was declared next to the completed symbol.
    const Type declared = (static_object_ ? static_object_ : object_)->type;
    if (declared.is_array() && declared.dimension() == 0)
        complete_array(count);

    if (static_object_)
        writer_.write_initial_data(*static_object_, declared, static_values_);
    // A static object is done here. An automatic one gets its symbol record only now, when the
    // length of an array is known, and after it the assignment from its hidden copy, if there is
    // one.
    if (static_object_ == object_)
        return;
    writer_.write_symbol(*object_);
    if (static_object_)
        save_local_initialization(nodes_.make_name(*object_), nodes_.make_name(*static_object_));
}

void Initializers::complete_array(std::size_t count) {
    // The object and its hidden copy need the same length, as one is assigned whole to the other.
    // `int a[][2] = {1, 2, 3}` has begun 2 elements, so it becomes `int [2][2]`.
    for (Symbol* array : {object_, static_object_})
        if (array)
            array->type = types_.array_of(array->type.inner(), count);
    if (object_->type.is_too_large())
        context_.diagnostics.report(msg::incomplete_type, object_->spelling());
}

// Assignments to automatic objects

void Initializers::save_local_initialization(Node* target, Node* value) {
    constexpr std::size_t max_assignments = 500;

    const Type& type = target->type;
    const Op op = type.is_array() ? Op::ARASG : type.is_struct_or_union() ? Op::STASG : Op::ASG;
    // The limit covers all that was saved since the last emit, over several objects, while the
    // message comes at most once for each initializer.
    if (saved_assignments_.size() < max_assignments)
        saved_assignments_.push_back(nodes_.make(op, type, target, value));
    else if (!std::exchange(overflow_was_reported_, true))
        context_.diagnostics.report(msg::too_many_local_initializers);
}

void Initializers::save_parameter_copy(Symbol& local, Symbol& parameter) {
    Node* copy =
        nodes_.make(Op::ASG, local.type, nodes_.make_name(local), nodes_.make_name(parameter));
    // Chains the copies in place 0: for a, b and c it ends up as `(a, b), c`, which takes one
    // place of the limit. The copies must be saved before the initializer of any local object, or
    // that assignment would be drawn into the chain.
    if (saved_assignments_.empty())
        saved_assignments_.push_back(copy);
    else
        saved_assignments_[0] = nodes_.make(Op::PCOMMA, T_VOID, saved_assignments_[0], copy);
}

void Initializers::emit_local_initializers() {
    // The order of saving is kept, so an initializer can use objects that were declared before it.
    // Without the clearing, the next block would repeat these assignments.
    for (Node* assignment : saved_assignments_)
        statements_.emit_expression_statement(assignment);
    saved_assignments_.clear();
}

} // namespace kavrin::front
