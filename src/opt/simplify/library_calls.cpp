// Calls of string functions on a literal, whose length is known. The functions are told by their
// names alone.
#include "opt/simplify/rules.h"

namespace kavrin::opt {
namespace {

using enum Op;

// The length of the argument if it is a literal, which a prototype may have converted.
std::optional<std::int32_t> literal_length(const Node* argument) {
    const Node* literal = argument->is(PCONV) ? argument->left : argument;
    if (!literal->is(SCON))
        return std::nullopt;
    return static_cast<std::int32_t>(std::min(literal->text.find('\0'), literal->text.size()));
}

Node* call_memcpy(Function& fn, Node* arguments) {
    Node* call = fn.trees.new_node(XCALL, arguments, nullptr, void_type.pointer_to());
    call->text = "memcpy";
    return call;
}

} // namespace

// strlen("ab")  ->  2
// strcpy(p, "ab")  ->  memcpy(p, "ab", 3)
// memmove(p, "ab", n)  ->  memcpy(p, "ab", n)
Node* recognize_library_call(Function& fn, Node* call) {
    const std::string_view name = callee_name(call);
    if (fn.options.opt_level == 0 || (name != "strlen" && name != "strcpy" && name != "memmove"))
        return call;
    const std::vector<Node*> arguments = call_arguments(call);
    Node* list = call->is(XCALL) ? call->left : call->right;

    if (name == "strlen" && arguments.size() == 1 && call->type.is_integral())
        if (const auto length = literal_length(arguments[0]))
            return fn.trees.new_icon(*length, call->type);
    if (name == "strcpy" && arguments.size() == 2) {
        if (const auto length = literal_length(arguments[1])) {
            Node* size = fn.trees.new_icon(*length + 1, unsigned_type);
            return call_memcpy(fn, fn.trees.new_node(COMMA, list, size, list->type));
        }
    }
    if (name == "memmove" && arguments.size() == 3 && literal_length(arguments[1]))
        return call_memcpy(fn, list);
    return call;
}

} // namespace kavrin::opt
