// Which locals of a function a callee may reach. A local is out of reach only when no path lets
// its address out of the function; whatever these rules do not show to be safe lets it out.
//
// - Read or written through at once (*&s, (&s)->m, a[i]), an address goes nowhere. The access may
//   read the local's contents, for which the last rule answers.
// - As the whole new value of an automatic variable in a statement of its own (p = &s,
//   p = c ? &s : &t, p = &s.m + 1), an address goes into that holder and nowhere else. The holder
//   lets it out when its own value may go anywhere: whenever it is named other than to read or
//   write through its value at once (*p, p->m, p[i], *p++) or to be given a new value (p = ...,
//   p++ as a statement). A copy into another holder counts as anywhere.
// - A holder whose own address is formed in any way lets out whatever it holds, since its contents
//   may then be read through that address (*pp, pp[0], (&p)[0], &(*pp)->m), held or not: after
//   pp = &p and p = &s, s is out. Only a holder can contain an address that is not out already,
//   so this answers for every read of a local's contents.
// Any other use of an address (an argument, a stored or returned value, an operand of an operator
// that the rules do not name) lets the local out. Static locals never hold: a callee may be the
// function itself.
#pragma once

#include "codegen/input/symbols.h"
#include "common/ifile/reader.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kavrin::codegen {

class EscapeScan {
public:
    // Fed with the records of a function that has just begun, up to its end; the symbols are
    // numbered as the symbol table numbers them.
    void enter(const ifile::ScopeRecord& scope);
    void declare(const ifile::SymbolRecord& symbol);
    void follow_statement(ifile::Reader& file);

    // In order.
    std::vector<LocalRef> escaping() const;

private:
    // What the parent of a tree does with the tree's value.
    enum class Use : std::uint8_t {
        none,         // nothing: the tree is a statement
        any,          // keeps it or hands it on, perhaps
        read_through, // reads or writes the memory at it, at once
        assigned,     // stores into the tree
        held,         // stores it in the holder
        taken,        // takes the address of the tree, and stores it in the holder if any
        reached,      // takes the address of the tree, and reads or writes through it at once
    };
    // What is known of a local; any of them.
    enum Fact : std::uint8_t {
        address_anywhere = 1, // its address may go anywhere
        address_formed = 2,   // somewhere, so its contents may be read through that address
        value_anywhere = 4,   // its value may go anywhere
    };
    static constexpr int no_local = -1;

    // Gives the local that the tree names, if it is just a name, else no_local.
    int follow(ifile::Reader& file, Use use, int holder = no_local);
    int local_of(ifile::SymbolRef symbol) const;

    // Each local has a number in the order of declaration; the blocks that are open give the
    // numbers of their symbols by position, the parameters' block first.
    std::vector<LocalRef> locals_;
    std::vector<std::uint8_t> facts_;
    std::vector<bool> automatic_;
    std::vector<std::vector<int>> open_{{}, {}};
    std::vector<int> blocks_{0, 1};
    int last_block_ = 1;
    std::vector<std::pair<int, int>> held_; // a holder, and the local at which it points
};

} // namespace kavrin::codegen
