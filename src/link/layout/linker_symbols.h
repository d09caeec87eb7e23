// The values of global symbols: those of the inputs, moved with their sections, and those that the
// linker defines for the C run-time model. A linker symbol silently replaces a user's.
#pragma once

#include "link/model/link.h"

namespace kavrin::link {

// Grows .stack and .sysmem to the sizes asked for; defines __STACK_SIZE and __SYSMEM_SIZE.
void size_stack_and_heap(Link& link);

// Gives each symbol that an input defines its output section and its final address.
void assign_symbol_values(Link& link);

// .text, etext, .data, edata, .bss, end and cinit.
void define_section_symbols(Link& link);

void choose_entry_point(Link& link);

} // namespace kavrin::link
