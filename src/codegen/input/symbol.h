// A declared name of the C program: a variable, function, label, tag or member.
#pragma once

#include "codegen/machine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavrin::codegen {

struct Symbol {
    std::string name;   // as the assembler sees it
    std::string c_name; // as declared; differs for a static variable of a function
    StorageClass sclass = StorageClass::C_NULL;
    TypeWord stype;
    QualifierWord squal;
    bool is_static_inline = false;
    // The frame offset of C_AUTO and C_ARG, the register of C_REG, the bit offset of a member,
    // the number of a label.
    std::int32_t value = 0;
    std::uint32_t size = 0; // in bits
    std::vector<std::uint32_t> dims;

    const Symbol* tag = nullptr; // null while the structure is incomplete
    std::string tag_name;
    const Symbol* next = nullptr; // declared right after this one: a tag's first member, ...

    int block = 0;        // numbered from 1 in each function; 0 at file level
    bool in_scope = true; // a symbol outlives its block until the end of the function
    // A local whose address is kept or handed on somewhere in the function, so that a callee may
    // reach it.
    bool address_escapes = false;

    std::int32_t words() const { return static_cast<std::int32_t>(size / word_bits); }
    bool is_in_frame() const {
        return sclass == StorageClass::C_AUTO || sclass == StorageClass::C_ARG;
    }
    bool is_in_register() const { return sclass == StorageClass::C_REG; }
    Register reg() const { return static_cast<Register>(value); }
};

// The bits of the value that the symbol names: of an element if it is an array, of the result if
// it is a function.
std::int32_t symbol_size(const Symbol& symbol);

} // namespace kavrin::codegen
