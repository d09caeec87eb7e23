// What can be told about an address from the way it is written, and which variables have theirs
// taken. `&t[i].m + 1` is made from `&t` by offsets alone, so it is known to point into t.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// The pointer that `address` is an offset from: p of p + i, p - i and &p->m. Else null.
const Node* address_source(const Node* address);

// The variable that the address is known to point into, or null.
Symbol* pointed_variable(const Node* address);

// Whether an object has one value for the whole run. Being const is not enough: a const automatic
// is initialized again and again, and what a pointer to const sees may be changed by others.
bool is_unchanging(const Symbol& symbol);

// The same for the object behind a UMULT or STREF.
bool reads_unchanging(const Node* indirection);

// Which addresses an analysis can follow to the end. Their variables are not aliased.
enum class Followed {
    arguments, // f(&x), unless -a says that f may keep the address
    offsets,   // also f(&x + i) and *(&x + i)
};

class AddressesTaken {
public:
    explicit AddressesTaken(SymbolSet variables) : variables_(std::move(variables)) {}

    // Whether nothing but an assignment to its name can change the variable.
    bool is_private(const Symbol* variable) const;

private:
    SymbolSet variables_;
};

// Sets `aliased` on every symbol that the function names.
AddressesTaken mark_address_taken(Function& fn, Followed followed);

} // namespace kavrin::opt
