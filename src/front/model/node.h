// Expression trees. Nodes are taken from a pool and given back wholesale, when the statement or
// declaration that they belong to has been written.
#pragma once

#include "common/ifile/operators.h"
#include "front/model/symbol.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::front {

using ifile::Op;

struct Node {
    Op op = Op::NOP;
    bool is_cast = false;    // what looks like an object is then only its value
    std::uint16_t count = 0; // the cases of a SWITCH, the stack arguments of a call
    std::uint32_t line = 0;
    std::int32_t value = 0; // of an ICON, LABEL or SKIP; the range of a SWITCH
    Type type;
    Node* left = nullptr;
    Node* right = nullptr;
    Symbol* symbol = nullptr;    // of a NAME
    std::string* text = nullptr; // the bytes of an SCON with their NUL; the digits of an FCON

    bool is_string_literal() const { return op == Op::SCON && !is_cast; }

    // A cast integer, such as (int *)0x100.
    bool is_constant_pointer() const { return op == Op::PCONV && left->op == Op::ICON; }

    // Turns the node into a constant of the type that it has.
    void become_integer(std::int32_t number);

    // Gives the node another type, as a cast would; an object stays as const or volatile as it is.
    void retype(const Type& other) { type = other.with_own_qualifiers(type.own_qualifiers()); }
};

bool is_lvalue(const Node* node, const Options& options);
bool is_null_pointer_constant(const Node* node);

class NodePool {
public:
    struct Mark {
        std::size_t nodes = 0;
        std::size_t texts = 0;
    };

    explicit NodePool(Context& context) : context_(context) {}

    // The node is on the line of its left child, or else on the current one.
    Node* make(Op op, const Type& type, Node* left = nullptr, Node* right = nullptr);
    Node* make_int_constant(std::int32_t value, const Type& type = BasicType::T_INT);
    Node* make_name(Symbol& symbol);
    std::string* make_text(std::string_view text);

    Mark mark() const { return used_; }

    // Gives back all that was made since the mark.
    void release(Mark mark) { used_ = mark; }

private:
    Context& context_;
    Arena arena_;
    std::vector<Node*> nodes_;
    std::deque<std::string> texts_;
    Mark used_;
};

} // namespace kavrin::front
