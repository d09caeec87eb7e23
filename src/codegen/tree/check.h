// A damaged file can hold trees that no C program gives: a branch to a sum, an assignment to a
// constant, cases out of order. They are refused here, so that the later steps can rely on the
// shape of a reduced tree.
#pragma once

#include "codegen/tree/node.h"
#include "common/host/byte_order.h"

namespace kavrin::codegen {

// For what holds in every sound intermediate file.
inline void expect(bool holds) {
    if (!holds)
        throw DamagedInput();
}

void check_statement(const Node& root);
void check_expression(const Node& node);

} // namespace kavrin::codegen
