// What the propagating phases have in common: finding the value of an assignment, and putting a
// value where a variable stood.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Where a statement stands.
struct Place {
    Block* block;
    StmtList::iterator stmt;
};

// Whether the right side of the assignment is another that hands its own right side on unchanged.
bool continues_chain(const Node* assignment);

// x = y = e  ->  e
Node* innermost_value(const Node* assignment);

// p = p + c or p = p - c, for an automatic pointer. It is left as it is, since it may yet become
// the increment of an addressing mode.
bool is_pointer_step(const Node* node);

// The value cast to the type, simplified.
Node* converted(Function& fn, Node* value, Type type);

// What a read of the variable yields after `value` was assigned to it.
Node* value_read_by(Function& fn, const Node* name, Node* value);

// The next block in the layout that does more than jump or return a constant, or null.
Block* next_block_with_work(const Block* block);

} // namespace kavrin::opt
