// Initializers. A static object gets its values written behind its symbol record, in the order of
// storage. An automatic one gets assignments, which wait for the end of the block's declarations;
// if it is an aggregate in braces, one assignment from a hidden static copy:
//
//     int a[3] = {1, 2};  ->  static const int .init0[3] = {1, 2};  int a[3];  a = .init0;
#pragma once

#include "front/sema/initializer_cursor.h"
#include "front/sema/statements.h"

#include <vector>

namespace kavrin::front {

class Initializers {
public:
    Initializers(Context& context, SymbolTable& symbols, TypeBuilder& types, NodePool& nodes,
                 Folder& folder, OperandChecks& checks, Expressions& expressions,
                 Statements& statements, IfileWriter& writer)
        : context_(context), symbols_(symbols), types_(types), nodes_(nodes), folder_(folder),
          checks_(checks), expressions_(expressions), statements_(statements), writer_(writer) {}

    void begin_initializer(Symbol& object);
    void open_initializer_brace();
    void add_initializer(Node* value);
    void close_initializer_brace() { cursor_.close_brace(); }
    void end_initializer();

    // The copies of all parameters make one statement, the first of the function.
    void save_parameter_copy(Symbol& local, Symbol& parameter);
    void emit_local_initializers();

private:
    bool is_at_outermost() const { return cursor_.levels().size() == 1; }
    void check_initializable();
    void make_hidden_copy();
    void enter(bool is_braced);
    bool has_room();
    void init_char_array_from_string(const Node& string);
    void store_initializer_value(Node* value);
    Node* current_element();
    void save_local_initialization(Node* target, Node* value);
    void complete_array(std::size_t count);

    Context& context_;
    SymbolTable& symbols_;
    TypeBuilder& types_;
    NodePool& nodes_;
    Folder& folder_;
    OperandChecks& checks_;
    Expressions& expressions_;
    Statements& statements_;
    IfileWriter& writer_;

    // The initializer that is being read.
    Symbol* object_ = nullptr;
    Symbol* static_object_ = nullptr; // the object or its hidden copy; none while it is automatic
    bool is_ignored_ = false;
    bool excess_was_reported_ = false;
    bool overflow_was_reported_ = false;
    InitializerCursor cursor_;
    std::vector<Node*> static_values_;

    std::vector<Node*> saved_assignments_;
    int hidden_copy_count_ = 0;
};

} // namespace kavrin::front
