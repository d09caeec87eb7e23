// Where a value is, or how it can be had without an instruction of its own. Code is put off for as
// long as possible: `p + 3` is "AR2 plus 3" and `*(p + 3)` "the word at AR2 plus 3" until some
// instruction takes them as an operand.
#pragma once

#include "codegen/input/symbol.h"
#include "codegen/regs/table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kavrin::codegen {

enum class Form : std::uint8_t {
    ICON,     // the integer `offset`
    FCON,     // `real`, written as `text`
    CONSTVAL, // word `offset` of the constant table
    VARADDR,  // the address of `symbol`, plus `offset`
    VARDATA,  // the word at that address
    REGVAL,   // `reg` plus `offset`
    REGIND,   // the word at `reg` plus `offset`, plus or minus `index`
    PREIND,   // the word at `reg`, once the access has added `offset` to it
    POSTIND,  // the word at `reg`; the access then adds `offset` to it
    MEMADDR,  // a REGVAL whose register was spilled to `slot`
    MEMIND,   // a REGIND whose register was spilled to `slot`
};

constexpr std::string_view name_of(Form form) {
    constexpr auto names =
        std::to_array<std::string_view>({"ICON", "FCON", "CONSTVAL", "VARADDR", "VARDATA", "REGVAL",
                                         "REGIND", "PREIND", "POSTIND", "MEMADDR", "MEMIND"});
    return names[static_cast<std::size_t>(form)];
}

struct Index {
    Register reg;
    bool subtracted = false;
    std::optional<std::int32_t> slot; // once the register is spilled
};

struct BitField {
    std::int32_t position = 0;
    std::int32_t width = 0;
    bool is_unsigned = false;

    std::int32_t mask() const { return target::wrap(target::low_mask(width)); }
    std::int32_t mask_in_word() const { return target::shift_left(mask(), position); }
};

// The word of memory that a pointer was loaded from, and goes back to once an access has stepped
// it. The store may have to be made during a spill, so the word must be addressable as it is.
struct Home {
    const Symbol* symbol = nullptr; // a variable, or else the word lies at `base`
    Register base = Register::FP;
    bool is_volatile = false;
    std::int32_t offset = 0;
    std::optional<Index> index;

    RegisterSet registers() const {
        return index ? (regs::general & base) | index->reg : regs::general & base;
    }
};

struct Location {
    Form form = Form::ICON;
    bool floating = false;
    bool is_volatile = false;
    bool is_element = false; // one word after another is named, so even the offset 0 is written
    Register reg = Register::FP;
    std::int32_t offset = 0;
    std::int32_t slot = 0;
    std::optional<Index> index;
    std::optional<BitField> field; // the value is only these bits of the word
    std::optional<Home> home;      // PREIND and POSTIND, unless `reg` is a register variable
    const Symbol* symbol = nullptr;
    double real = 0;
    std::string_view text;

    static constexpr Location icon(std::int32_t value) { return {.offset = value}; }
    static constexpr Location fcon(double value, std::string_view text) {
        return {.form = Form::FCON, .floating = true, .real = value, .text = text};
    }
    static constexpr Location constval(std::int32_t index) {
        return {.form = Form::CONSTVAL, .offset = index};
    }
    static constexpr Location vardata(const Symbol& symbol, std::int32_t offset) {
        return {.form = Form::VARDATA, .offset = offset, .symbol = &symbol};
    }
    static constexpr Location regval(Register reg, bool floating = false) {
        return {.form = Form::REGVAL, .floating = floating, .reg = reg};
    }
    static constexpr Location regind(Register base, std::int32_t offset, bool floating = false) {
        return {.form = Form::REGIND, .floating = floating, .reg = base, .offset = offset};
    }
    static constexpr Location at(const Home& home) {
        return {.form = home.symbol ? Form::VARDATA : Form::REGIND,
                .is_volatile = home.is_volatile,
                .reg = home.base,
                .offset = home.offset,
                .index = home.index,
                .symbol = home.symbol};
    }
    Home as_home() const { return {symbol, reg, is_volatile, offset, index}; }

    bool is_icon() const { return form == Form::ICON; }
    bool is_icon(std::int32_t value) const { return is_icon() && offset == value; }
    bool is_constant() const { return form == Form::ICON || form == Form::FCON; }
    bool is_regval() const { return form == Form::REGVAL && !field; }
    bool is_in(Register other) const { return is_regval() && reg == other && offset == 0; }
    bool modifies() const { return form == Form::PREIND || form == Form::POSTIND; }
    bool is_indirect() const { return form == Form::REGIND || modifies(); }
    bool is_memory() const {
        return form == Form::VARDATA || form == Form::MEMIND || is_indirect();
    }
    bool is_frame_address() const { return form == Form::VARADDR && symbol->is_in_frame(); }
    bool is_frame_variable() const { return form == Form::VARDATA && symbol->is_in_frame(); }
    std::int32_t frame_offset() const { return target::add(symbol->value, offset); }

    bool has_base() const { return form == Form::REGVAL || is_indirect(); }
    bool is_based_on(Register other) const { return has_base() && reg == other; }
    bool is_indexed_by(Register other) const {
        return index && !index->slot && index->reg == other;
    }
    // The general registers that it depends on.
    RegisterSet registers() const {
        RegisterSet set = has_base() ? regs::general & reg : RegisterSet();
        if (home)
            set |= home->registers();
        return index && !index->slot ? set | index->reg : set;
    }
};

} // namespace kavrin::codegen
