// Trees as C-like text, for the trace, for messages and for the comments of -s.
#pragma once

#include "opt/ir/tree.h"

#include <string>

namespace kavrin::opt {

// "x = y+1;". A text of more than 200 characters is cut short with "...".
std::string expr_text(const Node* tree);

// The same without the semicolon.
std::string bare_expr_text(const Node* tree);

// "**** 12\t-----------------------    x = y+1;"
std::string stmt_line_text(const Node* tree, int line);

// "***\t-----------------------g3:"
std::string label_line_text(int label);

// "(int(*)[])"
std::string type_name(Type type);

// The name of an operator in dumps, padded to eight characters.
std::string opcode_name(Op op);

} // namespace kavrin::opt
