// Structures are templates: their members define offsets, and nothing is emitted.
//
//     point   .struct
//     x       .word              ; point.x = 0
//     tail    .word   3          ; point.tail = 1; an operand is a count
//     size    .endstruct         ; size = 4
//
// The members of a structure without a name become ordinary absolute symbols. Pass 1 fixes the
// layout; pass 2 works it out again, and objects where a forward reference has changed it.

#include "asm/directives/handlers.h"
#include "common/target/arithmetic.h"

namespace kavrin::assembler {
namespace {

// Defines the statement's label, unless the name is taken. Null if so.
Symbol* define_offset(Pass& pass, std::uint32_t offset) {
    Symbol& symbol = pass.symbols.enter(pass.statement.label, Use::definition);
    if (!pass.is_final()) {
        if (!symbol.is_undefined())
            return nullptr;
        symbol.kind = SymbolKind::defined;
        symbol.value = Value::of(offset);
        return &symbol;
    }

    pass.statement.fields.value = Value::of(offset);
    if (!symbol.is_defined() || symbol.global || std::exchange(symbol.defined_this_pass, true)) {
        pass.report(Message::duplicate_component);
        return nullptr;
    }
    pass.entries.make_optional_entry(symbol, StorageClass::C_STAT);
    if (!symbol.is_structure && symbol.value.bits != offset)
        pass.report(Message::pass_conflict);
    return &symbol;
}

// Null unless the current token names a structure.
const Symbol* find_structure(Pass& pass) {
    if (!pass.scanner.at(TokenKind::identifier))
        return nullptr;
    const Symbol* symbol = pass.symbols.reference(pass.scanner.token().text);
    return symbol && symbol->is_structure ? symbol : nullptr;
}

class StructureBody {
public:
    // `members` is null for a structure without a name.
    StructureBody(Pass& pass, Structure* members, std::uint32_t start)
        : pass_(pass), members_(members), offset_(start) {}

    // Returns the end offset. The .endstruct line is left as the statement.
    std::uint32_t read() {
        while (pass_.read_source_line()) {
            if (scan_label_field(pass_) && !read_statement())
                break;
            take_label(pass_);
            pass_.finish_statement();
        }
        return offset_;
    }

private:
    // False at the end of the structure.
    bool read_statement() {
        const Operation operation = pass_.current_operation();
        switch (operation.role()) {
        case Role::endstruct: end_structure(); return false;
        case Role::even: close_partial_word(); break;
        case Role::word_member: add_words(next_count()); break;
        case Role::string_member: add_words(string_words(next_count())); break;
        case Role::field_member: add_field(next_count()); break;
        case Role::tag_member: add_tagged_member(); break;
        case Role::other:
        case Role::macro:
        case Role::endm: pass_.report(Message::illegal_structure_member); break;
        default: operation.directive->pass2(pass_); // these act alike in both passes
        }
        return true;
    }

    std::uint32_t next_count() {
        pass_.scanner.next();
        return count();
    }

    std::uint32_t count() {
        if (pass_.scanner.at_end())
            return 1;
        const Value count = pass_.evaluator.evaluate();
        if (!count.is_absolute())
            pass_.report(Message::absolute_value_required);
        return count.bits;
    }

    void add_words(std::uint32_t words, Structure* tag_members = nullptr) {
        close_partial_word();
        define_struct_member(tag_members);
        offset_ += words;
    }

    void add_field(std::uint64_t bits) {
        if (pending_bits_ + bits > target::word_bits)
            close_partial_word();
        define_struct_member(nullptr);
        offset_ += (pending_bits_ + bits) / target::word_bits;
        pending_bits_ = (pending_bits_ + bits) % target::word_bits;
    }

    // .tag structure [, count]
    void add_tagged_member() {
        Scanner& scanner = pass_.scanner;
        scanner.next();
        const Symbol* tag = find_structure(pass_);
        if (!tag)
            pass_.report(Message::illegal_structure_member);
        scanner.next();
        scanner.skip_operand();
        scanner.accept(TokenKind::comma);
        add_words(count() * (tag ? tag->value.bits : 0), tag ? tag->members : nullptr);
    }

    void close_partial_word() { offset_ += std::exchange(pending_bits_, 0) != 0; }

    void define_struct_member(Structure* tag_members) {
        if (!take_label(pass_))
            return;
        if (!members_) {
            if (Symbol* symbol = define_offset(pass_, offset_))
                symbol->members = tag_members;
            return;
        }

        StructMember* member = members_->members.find(pass_.statement.label);
        if (!member) {
            if (members_->members.empty())
                members_->first_offset = offset_;
            members_->members[pass_.statement.label] = {offset_, tag_members, pass_.is_final()};
        } else if (pass_.is_final() && std::exchange(member->defined_this_pass, true)) {
            pass_.report(Message::duplicate_component);
        } else if (member->offset != offset_) {
            pass_.report(Message::pass_conflict);
        }
    }

    void end_structure() {
        close_partial_word();
        if (!take_label(pass_))
            return;
        define_offset(pass_, offset_);
        if (offset_ == 0)
            pass_.report(Message::empty_structure);
    }

    Pass& pass_;
    Structure* members_;
    std::uint32_t offset_;
    std::uint32_t pending_bits_ = 0;
};

std::uint32_t read_start_offset(Pass& pass) {
    pass.scanner.next();
    const Value start = pass.scanner.at_end() ? Value{} : pass.evaluator.evaluate();
    if (start.is_absolute())
        return start.bits;
    pass.report(Message::immediate_not_absolute);
    return 0;
}

} // namespace

// [name] .struct [start]
void struct_directive(Pass& pass) {
    const std::uint32_t start = read_start_offset(pass);
    const bool named = take_label(pass);
    Symbol* symbol = named ? define_offset(pass, start) : nullptr;
    Structure* members = symbol && symbol->is_structure ? symbol->members : nullptr;
    if (named && !members)
        members = &pass.symbols.make_structure();
    pass.finish_statement();

    if (symbol && !pass.is_final()) {
        symbol->is_structure = true;
        symbol->members = members;
    }
    const std::uint32_t end = StructureBody(pass, members, start).read();
    if (symbol && !pass.is_final())
        symbol->value = Value::of(end);
    else if (symbol && symbol->value.bits != end)
        pass.report(Message::pass_conflict);
}

void endstruct_directive(Pass& pass) {
    pass.report(Message::unexpected_endstruct);
}

void attach_tag(Pass& pass) {
    pass.scanner.next();
    const Symbol* tag = find_structure(pass);
    if (take_label(pass) && tag)
        pass.symbols.enter(pass.statement.label, Use::declaration).members = tag->members;
}

// label .tag structure      Lets `label.member` be used; the label is defined elsewhere.
void struct_tag_directive(Pass& pass) {
    const bool labelled = take_label(pass);
    pass.scanner.next();
    if (pass.scanner.at_end())
        return pass.report(Message::missing_structure_tag);
    const Symbol* tag = find_structure(pass);
    if (!tag)
        return pass.report(Message::undefined_structure_tag);
    if (!labelled)
        return pass.report(Message::label_required);

    Symbol& symbol = pass.symbols.enter(pass.statement.label, Use::declaration);
    symbol.members = tag->members;
    if (symbol.is_undefined())
        pass.report(Message::undefined_symbol);
}

} // namespace kavrin::assembler
