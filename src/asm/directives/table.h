// The directives: their names, and what each pass does for them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kavrin::assembler {

struct Pass;

// A handler finds the scanner on the directive's name. A label that it leaves pending is defined
// afterwards, at the location counter.
using Handler = void (*)(Pass&);

// What a directive means where lines are read but not assembled: in a skipped block, and in the
// body of a structure.
enum class Role : std::uint8_t {
    other,
    end,
    if_,
    elseif,
    else_,
    endif,
    loop,
    break_,
    endloop,
    macro,
    endm,
    assignment,
    even,
    word_member, // a word for each of its count
    string_member,
    field_member,
    tag_member,
    endstruct,
};

struct Directive {
    std::string_view names; // separated by blanks
    Handler pass1;          // null for nothing
    Handler pass2;
    Role role = Role::other;
};

std::span<const Directive> directive_table();

} // namespace kavrin::assembler
