// A macro library is an archive whose member NAME.ASM defines the macro NAME. The directive only
// enters the names; a member is read when its macro is first called.

#include "asm/directives/handlers.h"
#include "asm/source/long_lines.h"
#include "common/archive/archive.h"

namespace kavrin::assembler {
namespace {

constexpr std::string_view member_extension = ".ASM";

// A name that fills its header may have lost the end of ".ASM", and with it the macro: the name
// of a library macro has room for 11 characters only.
bool may_be_cut_member(std::string_view name) {
    if (name.size() < archive::max_name_length)
        return false;
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || member_extension.starts_with(name.substr(dot));
}

// True when a member that may be a macro was passed over because its name was cut.
bool enter_members(std::string_view library, MacroTable& macros) {
    bool passed_over_cut = false;
    archive::Reader reader(library);
    while (const std::optional<archive::Member> member = reader.next_without_attributes()) {
        const std::string name = to_upper(member->name);
        if (name.size() > member_extension.size() && name.ends_with(member_extension))
            macros.enter_library_member(name.substr(0, name.size() - member_extension.size()),
                                        member->data);
        else if (may_be_cut_member(name))
            passed_over_cut = true;
    }
    return passed_over_cut;
}

// Reads the lines of a member. Nothing in them is reported until they are assembled, except a line
// cut at the length limit, which the call that loads the member reports.
class MemberReader {
public:
    explicit MemberReader(std::string_view member)
        : text_(normalize_line_ends(std::string(member))), unread_(text_) {}

    // Only comments may stand before it. Returns its parameter list.
    std::optional<std::string_view> find_definition_line(std::string_view name) {
        do {
            if (!read_member_line())
                return std::nullopt;
            scanner_.next();
        } while (scanner_.at_end() || line().starts_with('*'));

        if (!scanner_.at(TokenKind::identifier) || !scanner_.token_is_in_column_one() ||
            !equals_ignoring_case(scanner_.token().text, name))
            return std::nullopt;
        scanner_.skip_char(':');
        scanner_.next();
        if (!scanner_.at(TokenKind::identifier) || !is_macro_directive(scanner_.token().text))
            return std::nullopt;
        return scanner_.rest();
    }

    bool read_body_line() {
        while (read_member_line())
            if (!DefinitionText::is_dropped(line()))
                return true;
        return false;
    }

    std::string_view line() const { return scanner_.line(); }
    std::string_view operation() { return scanner_.read_opcode_field(); }
    // The worst of the cuts so far, as a line shows one message.
    std::optional<Report> take_cut_report() { return cuts_.take_message(); }

private:
    bool read_member_line() {
        if (unread_.empty())
            return false;
        const CutLine cut = cut_to_line_length(take_line(unread_));
        if (cut.report)
            cuts_.report(*cut.report);
        scanner_.start(cut.kept, 0);
        return true;
    }

    std::string text_;
    std::string_view unread_;
    Diagnostics ignored_;
    Diagnostics cuts_;
    SubstitutionTable no_substitutions_{LetterCase::significant};
    Scanner scanner_{ignored_, no_substitutions_};
};

bool load_member(Pass& pass, const Macro& macro, MemberReader& member) {
    const std::optional<std::string_view> parameters = member.find_definition_line(macro.name);
    if (!parameters)
        return pass.scanner.fail(Message::bad_library_format);

    DefinitionText definition(macro.name, *parameters);
    while (!definition.is_complete() && member.read_body_line())
        definition.add_line(member.line(), member.operation());
    if (!definition.is_complete())
        return pass.scanner.fail(Message::missing_endm);

    pass.macros.define(macro.name, definition.take());
    while (member.read_body_line())
        pass.macros.copy_to_macro_file(format("%s\n", member.line()));
    return true;
}

} // namespace

// .mlib file
void mlib_directive(Pass& pass) {
    const std::optional<std::string> name = pass.scanner.scan_file_name();
    if (!name || name->empty())
        return;
    const SourceFile* library =
        pass.assembly.files.open_include_file(*name, pass.input.file(), SourceFiles::Mode::binary);
    if (!library)
        return pass.report(Message::cannot_open_library);
    if (!archive::has_magic(library->contents))
        return pass.report(Message::library_not_archive);
    try {
        if (enter_members(library->contents, pass.macros))
            pass.report(Message::symbol_truncated);
    } catch (const archive::Damaged&) {
        pass.report(Message::library_not_archive);
    }
}

bool load_library_macro(Pass& pass, const Macro& macro) {
    MemberReader member(macro.library_member);
    const bool loaded = load_member(pass, macro, member);
    if (const std::optional<Report> cut = member.take_cut_report())
        pass.report(*cut);
    return loaded;
}

} // namespace kavrin::assembler
