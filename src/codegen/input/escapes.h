// Which locals of a function a callee may reach. A local is out of reach only when its address
// never leaves the expression that forms it: it is read or written through at once (*&s, (&s)->m,
// a[i], s.v[i]), which may read the local's contents but keeps nothing that leads back to it. Any
// other use of an address lets the local out: an argument, a stored or returned value, an operand
// of an operator that these rules do not name, and a value kept in a variable.
//
// A kept address lets the local out even where the code shows every copy of that variable, since
// the optimizer's output does not: variables in one register are one place whatever their names,
// and it drops a copy between them (q = p becomes p;), contracts one (q = p + k becomes q += k),
// and hands values on through temporaries of its own in the same way. Following the variables
// would mean knowing every way in which two names can be one place, for the few results whose
// destination has its address kept.
#pragma once

#include "codegen/input/symbols.h"
#include "common/ifile/reader.h"

#include <cstdint>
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
        any,          // keeps it or hands it on, perhaps
        read_through, // reads or writes the memory at it, at once
        taken,        // takes the address of the tree, which may go anywhere
        reached,      // takes the address of the tree, and reads or writes through it at once
    };
    static constexpr int no_local = -1;

    void follow(ifile::Reader& file, Use use);
    int local_of(ifile::SymbolRef symbol) const;

    // Each local has a number in the order of declaration; the blocks that are open give the
    // numbers of their symbols by position, the parameters' block first.
    std::vector<LocalRef> locals_;
    std::vector<bool> escapes_;
    std::vector<std::vector<int>> open_{{}, {}};
    std::vector<int> blocks_{0, 1};
    int last_block_ = 1;
};

} // namespace kavrin::codegen
