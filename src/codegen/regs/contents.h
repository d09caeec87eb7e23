// What the registers are known to hold: variables, addresses and constants. An operand that is in
// a register already need not be loaded again:
//
//     x = y;     LDI @_y,R0    R0 holds y
//                STI R0,@_x    R0 holds x and y
//     z = x;     STI R0,@_z
//
// The knowledge lasts from statement to statement, and across a label as far as it is the same on
// every way there.
#pragma once

#include "codegen/emit/line.h"
#include "codegen/regs/location.h"

#include <span>
#include <vector>

namespace kavrin::codegen {

struct Content {
    Register reg;
    Form form; // ICON, FCON, CONSTVAL, VARADDR or VARDATA
    bool floating;
    std::int32_t offset;
    const Symbol* symbol;
    double real;

    bool operator==(const Content&) const = default;
};

class Contents {
public:
    // `reg` now equals `value` as well. Only a register, a constant or a variable is remembered.
    void add_contents(Register reg, const Location& value);
    void clear_contents(RegisterSet registers);
    void clear();

    void forget_variable(const Location& variable);
    void forget_all_variables();
    void forget_closed_scopes();

    // Keeps what holds in `other` too.
    void merge_register_state(const Contents& other);

    RegisterSet holding(const Location& value) const;
    RegisterSet known() const; // those of which anything is known
    // The newest entry of that form, or null.
    const Content* find(Register reg, Form form) const;

    // The register whose being zero the Z flag tells.
    FlagsRegister flags_register() const { return flags_register_; }
    void set_flags_register(FlagsRegister flags) { flags_register_ = flags; }

    std::span<const Content> entries() const { return entries_; } // oldest first

private:
    void add(const Content& content);

    std::vector<Content> entries_;
    FlagsRegister flags_register_;
};

} // namespace kavrin::codegen
