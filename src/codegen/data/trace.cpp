/*
 * Formats symbols and expression trees as text for the trace. Symbols go to the console through
 * show, and trees to the debug file through log. Both write only when there is a debug file.
 */
#include "codegen/data/trace.h"

namespace kavrin::codegen {
namespace {

std::string payload_text(const Node& node) {
    switch (node.op) {
    case Op::LABEL:
    case Op::ICON:
    case Op::INIT:
    case Op::SKIP: return std::to_string(node.value);
    case Op::NAME:
    case Op::VARDATA: return node.symbol->name;
    case Op::SCON:
    case Op::FCON:
    case Op::XCALL:
    // The text is cut at its first NUL; without one, find yields npos and substr keeps it whole.
    case Op::UXCALL: return format("'%s'", node.text.substr(0, node.text.find('\0')));
    default: return "";
    }
}

int bit_mask(bool bit0, bool bit1, bool bit2 = false) {
    // bit_mask(true, false, true) gives 1 | 0 | 4 = 5.
    return int{bit0} | int{bit1} << 1 | int{bit2} << 2;
}

} // namespace

void Trace::dump_symbol(const Symbol& symbol) {
    show("<><><> %s, cs:%d, ty:%u, q:0x%x, off:%d, sz:%u", symbol.name, symbol.sclass,
         symbol.stype.bits(), symbol.squal.bits(), symbol.value, symbol.size);
    if (!symbol.dims.empty())
        show(", ra:");
    // A dimension of 0 ends the list, even if others follow it.
    for (std::size_t i = 0; i < symbol.dims.size() && symbol.dims[i] != 0; ++i)
        show(",%u", symbol.dims[i]);
    show("\n");
}

void Trace::print_tree(const Node* node) {
    // The null test ends the recursion at missing children. Without a debug file log would write
    // nothing either, but its arguments, payload_text among them, would be built first.
    if (!debug_file_ || !node)
        return;
    // Trees are shown before instructions are selected: no node has a register yet (rn), and each
    // would take any extended one (rq).
    const Needs& needs = node->needs;
    log(" %s cl:%2d ty:0x%04x q:%x  su:%2d,%2d fl:%2x  rn:-1 rq:64 sz:%2d\t%s\n",
        operator_row(node->op).name, node->cl(), node->ty.bits(),
        bit_mask(node->is_const, node->is_volatile), needs.extended, needs.address,
        bit_mask(needs.has_call, needs.has_runtime_call, needs.is_memory_operand), node->sz,
        payload_text(*node));
    print_tree(node->left);
    print_tree(node->right);
}

} // namespace kavrin::codegen
