// The form of a counted loop, and what the phases that make and transform one have in common.
//
//     pre-header:   L = count;                  L = count; INITLOOP(L, L = L - 1);
//     header:       ...                         LOOP(L); ...
//     tail:         if (L = L - 1) goto header  if (ENDLOOP(L = L - 1)) goto header
//
// The second form is marked: the code generator makes a repeat block of it or a decrement and
// branch. Those run until the counter is negative, so it starts one lower.
#pragma once

#include "opt/ir/block_range.h"
#include "opt/ir/function.h"

namespace kavrin::opt {

// L = L - 1
Node* new_count_down(Trees& trees, Symbol* counter);

// L = count
Node* new_count_setup(Trees& trees, Symbol* counter, std::int32_t count);

Node* new_initloop(Trees& trees, Symbol* counter, Node* assignment);

// Whether the statement is the LOOP or INITLOOP of the counter.
bool is_marker(const Node* tree, Op marker, const Symbol* counter);

// The L = L - 1 with which `tail` closes the counted loop of `header`, or null if it does not.
Node* count_down_of(const Block* header, const Block* tail);

// The number of iterations, if the block heads a counted loop and that is a constant.
std::optional<std::int32_t> constant_count(const Block* header);

// Makes the tail leave the loop at once, and takes the LOOP and the count from the header.
void open_loop(Function& fn, Block* header, Block* tail);

} // namespace kavrin::opt
