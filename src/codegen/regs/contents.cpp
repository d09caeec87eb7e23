/*
 * Keeps a flat list of facts, oldest first, that pair a register with a constant, a variable or an
 * address. One register may appear in several entries, and one value in several registers. Adding
 * a fact never removes what the register held before, so whoever changes a register has to call
 * clear_contents first. The owner of the flags is kept beside the list and is dropped along with
 * its register.
 */
#include "codegen/regs/contents.h"

#include <algorithm>

namespace kavrin::codegen {
namespace {

// Beyond this the oldest facts go, so that `a = 0; b = 0; ...` stays linear.
constexpr std::size_t max_entries = 48;

// A volatile word has to be read anew at every use, and a bit field is just part of its word, so
// neither may stand for a register's value.
bool is_trackable(const Location& value) {
    const bool has_name = value.form == Form::VARDATA || value.form == Form::VARADDR;
    return (has_name || value.is_constant() || value.form == Form::CONSTVAL) &&
           !value.is_volatile && !value.field;
}

// Two symbols can name one word: a local may share its parameter's slot, and every declaration of
// an external variable makes a symbol of its own.
bool is_same_word(const Content& content, const Location& variable) {
    const Symbol& symbol = *content.symbol;
    if (symbol.is_in_frame() != variable.symbol->is_in_frame())
        return false;
    // In the frame it is the sum that counts: value 2 with offset 3 and value 5 with offset 0 are
    // both word 5.
    if (symbol.is_in_frame())
        return target::add(symbol.value, content.offset) == variable.frame_offset();
    return content.offset == variable.offset &&
           (&symbol == variable.symbol || symbol.name == variable.symbol->name);
}

bool describes(const Content& content, const Location& value) {
    if (content.form != value.form || content.floating != value.floating)
        return false;
    if (content.symbol)
        return is_same_word(content, value);
    return content.offset == value.offset && content.real == value.real;
}

} // namespace

void Contents::add_contents(Register reg, const Location& value) {
    if (is_trackable(value)) {
        if (!holding(value).has(reg))
            add({reg, value.form, value.floating, value.offset, value.symbol, value.real});
    } else if (value.is_in(value.reg)) {
        // The loop runs over a copy because add() may erase from entries_ or make it grow, which
        // would invalidate the iteration.
        for (Content content : std::vector(entries_)) {
            if (content.reg == value.reg && content.floating == value.floating) {
                content.reg = reg;
                add(content);
            }
        }
    }
}

void Contents::add(const Content& content) {
    if (entries_.size() == max_entries)
        entries_.erase(entries_.begin());
    entries_.push_back(content);
}

void Contents::clear_contents(RegisterSet registers) {
    std::erase_if(entries_, [&](const Content& content) { return registers.has(content.reg); });
    if (flags_register_ && registers.has(flags_register_->reg))
        flags_register_.reset();
}

void Contents::clear() {
    entries_.clear();
    flags_register_.reset();
}

void Contents::forget_variable(const Location& variable) {
    std::erase_if(entries_, [&](const Content& content) {
        // A VARADDR entry stays, since a store changes the word and not its address.
        return content.form == Form::VARDATA && is_same_word(content, variable);
    });
}

void Contents::forget_all_variables() {
    std::erase_if(entries_, [](const Content& content) { return content.form == Form::VARDATA; });
}

void Contents::forget_closed_scopes() {
    std::erase_if(entries_, [](const Content& content) {
        return content.symbol && !content.symbol->in_scope;
    });
}

void Contents::merge_register_state(const Contents& other) {
    // Entries must be equal in every member to survive: {R0 = x, R0 = y} merged with {R0 = x, R1 =
    // 5} leaves R0 = x.
    std::erase_if(entries_, [&](const Content& content) {
        return std::ranges::find(other.entries_, content) == other.entries_.end();
    });
    if (flags_register_ != other.flags_register_)
        flags_register_.reset();
}

RegisterSet Contents::holding(const Location& value) const {
    RegisterSet holders;
    if (is_trackable(value)) {
        for (const Content& content : entries_) {
            if (describes(content, value))
                holders |= content.reg;
        }
    }
    return holders;
}

RegisterSet Contents::known() const {
    RegisterSet registers;
    for (const Content& content : entries_)
        registers |= content.reg;
    return registers;
}

const Content* Contents::find(Register reg, Form form) const {
    // Searches from the back to meet the newest entry first. The pointer leads into entries_ and
    // is good just until the list changes.
    const auto found = std::find_if(entries_.rbegin(), entries_.rend(), [&](const Content& entry) {
        return entry.reg == reg && entry.form == form;
    });
    return found == entries_.rend() ? nullptr : &*found;
}

} // namespace kavrin::codegen
