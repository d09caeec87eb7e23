// Flattens statements into labels and branches. CBRANCH jumps when its condition is zero.
//
//     if (e) s else t          CBRANCH(e, next); s; BRANCH(exit); next: t; exit:
//     for (i; e; n) s          i; CBRANCH(e, exit); top: s; continue: n; CBRANCH(!e, top); exit:
//       with a long e          i; BRANCH(test); top: s; continue: n; test: CBRANCH(!e, top); exit:
//     do s while (e);          top: s; continue: CBRANCH(!e, top); exit:
//     switch (e) s             BRANCH(top); s; BRANCH(exit); top: SWITCH(e, cases); exit:
//
// A label gets its number when something first jumps to it, and is left out if nothing does. The
// head of a loop waits for the first thing that its body writes: `while (e);` needs none. What
// cannot be reached is not written.
#pragma once

#include "front/sema/expressions.h"
#include "front/write/ifile_writer.h"

#include <initializer_list>
#include <map>
#include <vector>

namespace kavrin::front {

// Null stands for an expression that is absent, or was lost to a syntax error.
class Statements {
public:
    Statements(Context& context, SymbolTable& symbols, NodePool& nodes, Folder& folder,
               Conversions& conversions, OperandChecks& checks, Expressions& expressions,
               IfileWriter& writer)
        : context_(context), symbols_(symbols), nodes_(nodes), folder_(folder),
          conversions_(conversions), checks_(checks), expressions_(expressions), writer_(writer) {}

    // Each function numbers its labels from 1.
    void init_statements();

    // Gives back the nodes of the statements so far, except those that an open one still needs.
    void release_nodes();

    void emit_expression_statement(Node* tree);
    void return_statement(Node* value);
    void asm_statement(const Node* string);

    void begin_if(Node* condition);
    void begin_else();
    void begin_else_if(Node* condition);
    void end_if();

    // A `do` begins like `for (;;)`, and gets its condition at the end.
    void begin_loop(Node* init, Node* condition, Node* step);
    void end_loop(Node* do_condition);

    void begin_switch(Node* selector);
    void case_label(Node* value);
    void default_label();
    void end_switch();

    void break_statement();
    void continue_statement();
    void goto_statement(const Name* name);
    void define_goto_label(const Name* name);

private:
    using Label = int;
    static constexpr Label no_label = 0;

    enum class Kind : std::uint8_t { if_statement, loop, switch_statement };

    // Jumps that only hold a statement together belong to no line of the source.
    enum class Line : std::uint8_t { of_source, none };

    struct Control {
        Kind kind;
        NodePool::Mark nodes_in_use;
        bool head_is_due = false;
        Label top = no_label;  // of the body; in a switch, of the dispatch
        Label test = no_label; // of a long condition
        Label next = no_label; // where `continue` goes; in an `if`, the next branch
        Label exit = no_label;
        Label default_case = no_label;
        Node* condition = nullptr; // of a loop that tests first; the SWITCH
        Node* step = nullptr;
        std::multimap<std::int64_t, Label> cases;
    };

    Control& push_control(Kind kind);
    Control* innermost(std::initializer_list<Kind> kinds);
    Label new_label();
    Label use(Label& label);
    void define_label(Label label, bool is_case = false);
    Node* make_label_node(Label label);
    void emit_jump(Label label, Line line);
    void emit_jump_unless(Node*& condition, Label label);
    void emit_loop_head();
    Node* make_case_list(const Control& control);
    Symbol& declare_label(const Name* name, StorageClass sclass);

    Context& context_;
    SymbolTable& symbols_;
    NodePool& nodes_;
    Folder& folder_;
    Conversions& conversions_;
    OperandChecks& checks_;
    Expressions& expressions_;
    IfileWriter& writer_;

    std::vector<Control> control_stack_;
    Label label_counter_ = 0;
    bool is_reachable_ = true;
};

} // namespace kavrin::front
