#include "front/sema/tags.h"

#include "common/target/arithmetic.h"
#include "front/model/type_text.h"

#include <algorithm>
#include <limits>

namespace kavrin::front {
namespace {

using enum BasicType;
using enum StorageClass;
using Role = Declaration::Role;
using target::word_bits;

constexpr std::uint32_t round_to_word(std::uint32_t bits) {
    return (bits + word_bits - 1) / word_bits * word_bits;
}

} // namespace

// Tags

Tag& Tags::use_tag(TagName written, bool is_defining) {
    Tag* tag = find_reusable(written, is_defining);
    if (!tag) {
        const Symbol* function = symbols_.function();
        if (is_defining && function && function->is_inline())
            context_.diagnostics.report(msg::tag_in_inline);
        const Name* name = written.name
                               ? written.name
                               : context_.names.intern(format(".fake%d", anonymous_count_++));
        tag = &symbols_.make_tag(name, written.kind);
        symbols_.install_symbol(*tag);
        trace_.print("%s\tTAG @%d\n", tag->spelling(), tag->level);
    }
    tag->is_defined |= is_defining;
    return *(stack_.top().specifiers.tag = tag);
}

// A tag that an outer scope has only mentioned is not the one that an inner scope means.
Tag* Tags::find_reusable(TagName written, bool is_defining) {
    Tag* tag = written.name ? symbols_.find_tag(written.name) : nullptr;
    if (!tag || !(symbols_.is_in_current_scope(*tag) || (tag->is_defined && !is_defining)))
        return nullptr;
    if (tag->type.word != written.kind)
        context_.diagnostics.report(msg::redeclaration.as(Severity::F), tag->spelling());
    else if (is_defining && tag->has_body)
        context_.diagnostics.report(msg::redefinition, tag->spelling());
    else
        return tag;
    return nullptr;
}

void Tags::declare_tag_only() {
    const Specifiers& specifiers = stack_.unwind_to(Role::ordinary).specifiers;
    Tag* tag = specifiers.tag;
    if (!tag || specifiers.defines_tag)
        return;
    if (tag->sclass == C_ENTAG || !tag->is_named())
        context_.diagnostics.report(msg::null_declaration);
    else if (!tag->is_defined || !symbols_.is_in_current_scope(*tag))
        use_tag({tag->type.word.basic(), tag->name}, true);
    if (tag->sclass == C_ENTAG && !tag->has_body)
        writer_.add_tag(*tag);
}

void Tags::begin_body(Tag& tag, Role role) {
    tag.has_body = true;
    stack_.push(role);
}

// The tag whose members or enumerators are being read.
Tag& Tags::open_tag(Role role) {
    stack_.unwind_to(role);
    return *stack_.enclosing().specifiers.tag;
}

void Tags::end_body(Tag& tag) {
    stack_.pop();
    stack_.top().specifiers.defines_tag = true;
    writer_.add_tag(tag);
}

// Structures and unions

void Tags::begin_struct(TagName written) {
    Tag& tag = use_tag(written, true);
    trace_.print("STRUCTURE DEF: %s\n", tag.spelling());
    begin_body(tag, Role::member);
    bits_used_.push_back(0);
}

void Tags::declare_member(const Node* width) {
    Diagnostics& diagnostics = context_.diagnostics;
    Tag& tag = open_tag(Role::member);
    const Declaration& declaration = stack_.top();
    const Declarator& declarator = declaration.declarator;
    const Name* name = declarator.name ? declarator.name : symbols_.no_name();
    if (declaration.specifiers.sclass)
        diagnostics.report(msg::member_storage_class, name->text);

    Symbol& member = symbols_.make_symbol(name, tag.sclass == C_UNTAG ? C_MOU : C_MOS,
                                          stack_.finish_specifiers());
    if (member.type.size() == 0)
        diagnostics.report(msg::incomplete_type, name->text);
    if (member.type.is_function())
        diagnostics.report(msg::illegal_member_type, name->text);
    // Once its tag is complete, such a member could contain the very structure that it is in.
    if (member.type.size() == 0 && member.type.word.has_tag())
        member.type = T_INT;
    if (declarator.has_identifier_list)
        diagnostics.report(msg::parameter_types_missing, name->text);
    if (width)
        make_bit_field(member, *width);
    place_member(tag, member);
    add_member(tag, member);

    if (trace_.is_on())
        trace_.print("%s\tmember (%d):\t\t%s\t%s\n", name->text, member.value,
                     sclass_name(member.sclass), declaration_text(member));
    stack_.reset_declarator();
}

void Tags::make_bit_field(Symbol& member, const Node& width) {
    Diagnostics& diagnostics = context_.diagnostics;
    const bool is_valid = width.op == Op::ICON && width.value >= 0 && width.value <= word_bits;
    if (!is_valid)
        diagnostics.report(msg::illegal_field_size, member.spelling());

    const Type declared = member.type;
    const bool suits = context_.options.kr_mode ? declared.is_integral()
                                                : declared.word == T_INT || declared.word == T_UINT;
    if (!suits && !declared.is_none())
        diagnostics.report(msg::illegal_field_type, member.spelling());
    if (is_valid && width.value == 0 && member.is_named())
        diagnostics.report(msg::named_empty_field, member.spelling());

    member.sclass = C_FIELD;
    member.type = declared.is_unsigned() ? T_UINT : T_INT;
    member.type.qualify(declared.own_qualifiers());
    member.type.field_width = is_valid ? width.value : word_bits;
}

void Tags::place_member(const Tag& tag, Symbol& member) {
    std::uint32_t& used = bits_used_.back();
    const std::uint32_t size = member.type.size();
    const bool shares_word =
        member.sclass == C_FIELD && size != 0 && used % word_bits + size <= word_bits;
    const std::uint32_t offset = tag.sclass == C_UNTAG ? 0
                                 : shares_word         ? used
                                                       : round_to_word(used);

    if (round_to_word(offset + size) > largest_size)
        return context_.diagnostics.report(msg::incomplete_type, member.spelling());
    member.value = static_cast<std::int32_t>(offset);
    used = std::max(used, offset + size);
}

void Tags::add_member(Tag& tag, Symbol& member) {
    const bool is_union = tag.sclass == C_UNTAG;
    if (member.is_named()) {
        Symbol*& entry = symbols_.member(tag, member.name);
        if (entry && !entry->is_implicit)
            context_.diagnostics.report(msg::redeclaration.as(Severity::F), member.spelling());
        else
            entry = &member;
    } else if (is_union && tag.members.empty()) {
        return; // an initializer is for the first member that has a name
    }

    if (!is_union || tag.members.empty())
        tag.element_count += element_count(member.type);
    tag.has_const_member |= has_const_part(member.type);
    tag.members.push_back(&member);
}

void Tags::end_struct() {
    Tag& tag = open_tag(Role::member);
    tag.size = round_to_word(bits_used_.back());
    bits_used_.pop_back();
    if (tag.size == 0 && !context_.options.kr_mode)
        context_.diagnostics.report(msg::incomplete_type, tag.is_named() ? tag.spelling() : "");
    trace_.print("END STRUCT %s, size = %u\n", tag.spelling(), tag.size);
    end_body(tag);
}

// Enumerations

void Tags::begin_enum(TagName written) {
    Tag& tag = use_tag(written, true);
    trace_.print("ENUMERATION: %s\n", tag.spelling());
    begin_body(tag, Role::enumerator);
}

void Tags::declare_enumerator(const Name* name, const Node* value) {
    Diagnostics& diagnostics = context_.diagnostics;
    Tag& tag = open_tag(Role::enumerator);
    if (const Symbol* known = symbols_.find(name); known && symbols_.is_in_current_scope(*known))
        diagnostics.report(msg::redeclaration.as(Severity::F), name->text);

    Symbol& enumerator = symbols_.make_symbol(name, C_MOE, T_INT);
    if (value && value->op == Op::ICON) {
        enumerator.value = value->value;
    } else if (value) {
        diagnostics.report(msg::enumerator_not_constant, name->text);
    } else if (!tag.members.empty()) {
        const std::int32_t previous = tag.members.back()->value;
        if (previous == std::numeric_limits<std::int32_t>::max())
            diagnostics.report(msg::enumerator_out_of_range, name->text);
        enumerator.value = target::add(previous, 1);
    }
    symbols_.install_symbol(enumerator);
    tag.members.push_back(&enumerator);
    trace_.print("%s\tenumerator = %d\n", name->text, enumerator.value);
}

void Tags::end_enum() {
    Tag& tag = open_tag(Role::enumerator);
    tag.size = word_bits;
    trace_.print("END ENUM %s, size = %u\n", tag.spelling(), tag.size);
    end_body(tag);
}

} // namespace kavrin::front
