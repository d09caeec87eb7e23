// Which locals of a function a callee may reach: those whose address is kept or handed on. An
// address that is only read or written through at once lets nothing out, and neither does one
// that an automatic variable holds, as long as that variable's own value goes nowhere else.
#pragma once

#include "codegen/input/symbols.h"
#include "common/ifile/reader.h"

#include <optional>
#include <set>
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
    enum class Use {
        none,         // nothing: the tree is a statement
        any,          // keeps it or hands it on, perhaps
        read_through, // reads or writes the memory at it, at once
        assigned,     // stores into the tree
        held,         // stores it in the holder
        taken,        // takes the address of the tree, and stores it in the holder if any
    };

    // Gives the local that the tree names, if it is just a name.
    std::optional<LocalRef> follow(ifile::Reader& file, Use use,
                                   std::optional<LocalRef> holder = {});
    std::optional<LocalRef> local_of(ifile::SymbolRef symbol) const;

    std::vector<int> blocks_{0, 1};    // open at each level; the parameters' is the first
    std::vector<int> positions_{0, 0}; // the next symbol's in each of them
    int last_block_ = 1;
    std::set<LocalRef> automatic_;
    std::set<LocalRef> taken_;                        // whose address may go anywhere
    std::set<LocalRef> handed_on_;                    // whose value may go anywhere
    std::vector<std::pair<LocalRef, LocalRef>> held_; // a holder, and the local at which it points
};

} // namespace kavrin::codegen
