#include "front/parse/actions.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace kavrin::front {
namespace {

using enum Rule;

// What each token of some kind means.
template <class Meaning>
class ByToken {
public:
    constexpr ByToken(std::initializer_list<std::pair<Tok, Meaning>> rows) {
        for (const auto& [token, meaning] : rows)
            meanings_[static_cast<std::size_t>(token)] = meaning;
    }
    constexpr Meaning operator[](const SemanticValue& value) const {
        return meanings_[static_cast<std::size_t>(value.token)];
    }

private:
    std::array<Meaning, 256> meanings_{};
};

constexpr ByToken<StorageClass> storage_classes{
    {Tok::TYPEDEF, StorageClass::C_TPDEF},  {Tok::EXTERN, StorageClass::C_EXTREF},
    {Tok::STATIC, StorageClass::C_USTATIC}, {Tok::AUTO, StorageClass::C_AUTO},
    {Tok::REGISTER, StorageClass::C_REG},
};

constexpr ByToken<StorageQualifier> storage_qualifiers{
    {Tok::NEAR, StorageQualifier::is_near},
    {Tok::FAR, StorageQualifier::is_far},
    {Tok::INLINE, StorageQualifier::is_inline},
};

constexpr ByToken<Qualifier> type_qualifiers{
    {Tok::CONST, Qualifier::is_const},
    {Tok::VOLATILE, Qualifier::is_volatile},
};

constexpr ByToken<BasicType> type_keywords{
    {Tok::VOID, BasicType::T_VOID},     {Tok::CHAR, BasicType::T_CHAR},
    {Tok::SHORT, BasicType::T_SHORT},   {Tok::INT, BasicType::T_INT},
    {Tok::LONG, BasicType::T_LONG},     {Tok::FLOAT, BasicType::T_FLOAT},
    {Tok::DOUBLE, BasicType::T_DOUBLE}, {Tok::STRUCT, BasicType::T_STRUCT},
    {Tok::UNION, BasicType::T_UNION},   {Tok::ENUM, BasicType::T_ENUM},
};

constexpr ByToken<Op> unary_operators{
    {Tok::PLUS, Op::UPLUS},
    {Tok::MINUS, Op::UMINUS},
    {Tok::TILDE, Op::NOTB},
    {Tok::EXCLAIM, Op::EXCLAIM},
};

constexpr ByToken<Op> binary_operators{
    {Tok::MULT, Op::MULT},     {Tok::DIV, Op::DIV},   {Tok::MOD, Op::MOD},  {Tok::PLUS, Op::PLUS},
    {Tok::MINUS, Op::MINUS},   {Tok::LS, Op::SLL},    {Tok::RS, Op::SRL},   {Tok::LT, Op::LT},
    {Tok::GT, Op::GT},         {Tok::LE, Op::LE},     {Tok::GE, Op::GE},    {Tok::EQEQ, Op::EQ},
    {Tok::NE, Op::NEQ},        {Tok::AND, Op::ANDB},  {Tok::XOR, Op::XORB}, {Tok::OR, Op::ORB},
    {Tok::ANDAND, Op::ANDAND}, {Tok::OROR, Op::OROR},
};

constexpr ByToken<Op> assignment_operators{
    {Tok::EQ, Op::ASG},        {Tok::MULTEQ, Op::MULTASG}, {Tok::DIVEQ, Op::DIVASG},
    {Tok::MODEQ, Op::MODASG},  {Tok::PLUSEQ, Op::PLUSASG}, {Tok::MINUSEQ, Op::MINUSASG},
    {Tok::LSEQ, Op::SLLASG},   {Tok::RSEQ, Op::SRLASG},    {Tok::ANDEQ, Op::ANDBASG},
    {Tok::XOREQ, Op::XORBASG}, {Tok::OREQ, Op::ORBASG},
};

// One reduction. Each group of actions passes a rule that it does not know on to the next.
class Reduction {
public:
    Reduction(Rule rule, std::span<const SemanticValue> right_side, const Lexeme& last_token,
              Sema& sema)
        : rule_(rule), right_(right_side), last_token_(last_token), sema_(sema),
          result_(right_side.empty() ? SemanticValue() : right_side.front()) {}

    SemanticValue run() {
        if (rule_ >= error_to_brace)
            statement_action();
        else if (rule_ >= index)
            result_.tree = expression_action();
        else
            declaration_action();
        return result_;
    }

private:
    void declaration_action();
    void specifier_action();
    void tag_action();
    void declarator_action();
    void initializer_action();
    Node* expression_action();
    Node* operand_action();
    void statement_action();

    Node* tree(std::size_t position) const { return right_[position].tree; }
    TagName tag_name() const { return {type_keywords[right_.front()], right_.front().name}; }
    Node* step(Op op, Node* operand) const {
        return sema_.expressions.build_assignment(op, operand, sema_.nodes.make_int_constant(1));
    }

    Rule rule_;
    std::span<const SemanticValue> right_;
    const Lexeme& last_token_;
    Sema& sema_;
    SemanticValue result_;
};

void Reduction::declaration_action() {
    Context& context = sema_.context;
    switch (rule_) {
    case external_definition: return sema_.statements.release_nodes();
    case declaration_without_specifiers:
        if (!context.options.kr_mode)
            context.diagnostics.report(msg::specifiers_missing);
        return sema_.declarations.end_declaration();
    case tag_declaration: sema_.tags.declare_tag_only(); [[fallthrough]];
    case declaration:
    case declaration_error:
    case external_error: return sema_.declarations.end_declaration();
    case bare_function_header:
    case function_header:
        return sema_.functions.begin_function_definition(sema_.stack.top().specifiers.line);
    case uninitialized:
        sema_.declarations.declare_identifier(Declarations::Sequel::nothing);
        return;
    default: return specifier_action();
    }
}

void Reduction::specifier_action() {
    DeclarationStack& stack = sema_.stack;
    switch (rule_) {
    case type_qualifier: return stack.add_type_qualifier(type_qualifiers[right_[0]]);
    case storage_class: return stack.add_storage_class(storage_classes[right_[0]]);
    case storage_qualifier: return stack.add_storage_qualifier(storage_qualifiers[right_[0]]);
    case first_type_keyword:
    case type_keyword_after_qualifiers:
    case further_type_keyword:
        if (right_.back().token == Tok::SIGNED)
            return stack.add_sign(Sign::is_signed);
        if (right_.back().token == Tok::UNSIGNED)
            return stack.add_sign(Sign::is_unsigned);
        return stack.add_type_specifier(type_keywords[right_.back()]);
    case first_typedef_name:
    case typedef_name_after_qualifiers: return stack.add_typedef_name(*right_.back().symbol);
    default: return tag_action();
    }
}

void Reduction::tag_action() {
    Tags& tags = sema_.tags;
    switch (rule_) {
    case struct_keyword:
    case union_keyword:
    case enum_keyword:
        sema_.stack.add_type_specifier(type_keywords[right_[0]]);
        return sema_.symbols.expect_tag();
    case named_struct:
    case named_enum: result_.name = right_[1].name; return;
    case struct_reference:
    case enum_reference: tags.use_tag(tag_name()); return;

    case struct_begin: return tags.begin_struct(tag_name());
    case member: return tags.declare_member(nullptr);
    case bit_field:
    case unnamed_bit_field: return tags.declare_member(right_.back().tree);
    case member_declaration:
    case member_error:
        sema_.stack.unwind_to(Declaration::Role::member);
        return sema_.stack.reset_declaration_specifiers();
    case struct_end: return tags.end_struct();

    case enum_begin: return tags.begin_enum(tag_name());
    case enumerator: return tags.declare_enumerator(right_[0].name, nullptr);
    case enumerator_with_value: return tags.declare_enumerator(right_[0].name, tree(2));
    case enum_end_after_comma:
        if (!sema_.context.options.kr_mode)
            sema_.context.diagnostics.report(msg::syntax_error.as(Severity::W), ",");
        [[fallthrough]];
    case enum_end: return tags.end_enum();
    default: return declarator_action();
    }
}

void Reduction::declarator_action() {
    DeclarationStack& stack = sema_.stack;
    Parameters& parameters = sema_.parameters;
    switch (rule_) {
    case object_name: return stack.begin_declarator(right_[0].name);
    case parenthesized_declarator_name: result_ = right_[1]; return;
    case pointer_qualifier:
        result_.qualifiers =
            stack.add_pointer_qualifier(right_[0].qualifiers, type_qualifiers[right_[1]]);
        return;
    case object_pointer:
    case function_pointer:
    case abstract_pointer:
    case abstract_pointer_to: return stack.derive_pointer(right_[0].qualifiers);
    case abstract_array: return stack.derive_array(tree(1));
    case object_array:
    case function_array:
    case abstract_array_of: return stack.derive_array(tree(2));

    case function_name: stack.begin_declarator(right_[0].name); [[fallthrough]];
    case object_parameters_begin:
    case function_parameters_begin:
    case abstract_parameters_begin:
    case abstract_parameters_begin_again: return parameters.begin_parameter_list();
    case bare_parameter:
    case named_parameter:
    case abstract_parameter: return parameters.declare_parameter();
    case ellipsis: return parameters.add_ellipsis();
    case first_parameter_name:
    case further_parameter_name: return parameters.add_parameter_name(right_.back().name);
    case object_prototype_end:
    case object_identifiers_end:
    case function_prototype_end:
    case function_identifiers_end:
    case abstract_parameters_end: return parameters.end_parameter_list();
    default: return initializer_action();
    }
}

void Reduction::initializer_action() {
    Initializers& initializers = sema_.initializers;
    switch (rule_) {
    case initializer_begin:
        return initializers.begin_initializer(
            sema_.declarations.declare_identifier(Declarations::Sequel::initializer));
    case opening_brace: return initializers.open_initializer_brace();
    case initial_value: return initializers.add_initializer(tree(0));
    case closing_brace:
    case closing_brace_after_comma: return initializers.close_initializer_brace();
    case initializer_end: return initializers.end_initializer();
    default: return;
    }
}

Node* Reduction::expression_action() {
    Expressions& expressions = sema_.expressions;
    if (rule_ >= first_binary && rule_ <= last_binary)
        return expressions.build_binary(binary_operators[right_[1]], tree(0), tree(2));

    switch (rule_) {
    case index: return expressions.build_index(tree(0), tree(2));
    case dot: return expressions.begin_member_reference(Op::STDOT, tree(0));
    case arrow: return expressions.begin_member_reference(Op::STREF, tree(0));
    case member_name: return expressions.build_member_reference(tree(0), right_[1].name);

    case first_argument: return sema_.calls.build_argument_list(nullptr, tree(0));
    case further_argument: return sema_.calls.build_argument_list(tree(0), tree(2));
    case call_without_arguments: return sema_.calls.build_call(tree(0), nullptr);
    case call: return sema_.calls.build_call(tree(0), tree(1));

    case post_increment: return step(Op::PLUSPLUS, tree(0));
    case post_decrement: return step(Op::MINMIN, tree(0));
    case pre_increment: return step(Op::PLUSASG, tree(1));
    case pre_decrement: return step(Op::MINUSASG, tree(1));
    case unary: return expressions.build_unary(unary_operators[right_[0]], tree(1));
    case address: return expressions.build_address_of(tree(1));
    case indirection: return expressions.build_indirection(tree(1));
    case sizeof_expression:
    case sizeof_type: return expressions.build_sizeof(tree(1));
    case cast: return expressions.build_cast(tree(0)->type, tree(1));

    case conditional: return expressions.build_conditional(tree(0), tree(2), tree(4));
    case assignment:
        return expressions.build_assignment(assignment_operators[right_[1]], tree(0), tree(2));
    case comma: return expressions.build_comma(tree(0), tree(2));
    default: return operand_action();
    }
}

Node* Reduction::operand_action() {
    Expressions& expressions = sema_.expressions;
    Declarations& declarations = sema_.declarations;
    if (rule_ >= first_constant && rule_ <= last_constant)
        return expressions.build_constant(last_token_);

    switch (rule_) {
    case name:
    case called_name:
        return expressions.build_name(
            declarations.resolve_name(right_[0].name, rule_ == called_name));
    case first_string: return expressions.build_string(nullptr, last_token_);
    case further_string: return expressions.build_string(tree(0), last_token_);
    case parentheses: return tree(1);
    case parenthesized_name: result_.name = right_[1].name; return nullptr;
    case type_name_begin: declarations.begin_type_name(); return nullptr;
    case type_name_end:
    case derived_type_name_end: {
        const std::uint32_t line = sema_.stack.top().specifiers.line;
        Node* node = sema_.nodes.make(Op::NOP, declarations.end_type_name());
        node->line = line;
        return node;
    }
    default: return result_.tree;
    }
}

void Reduction::statement_action() {
    Statements& statements = sema_.statements;
    switch (rule_) {
    case error_to_brace:
    case error_to_semicolon: return sema_.declarations.end_declaration();
    case expression_statement:
        statements.emit_expression_statement(tree(0));
        return statements.release_nodes();
    case asm_statement: return statements.asm_statement(tree(2));
    case condition: result_ = right_[1]; return;

    case goto_statement: return statements.goto_statement(right_[1].name);
    case continue_statement: return statements.continue_statement();
    case break_statement: return statements.break_statement();
    case return_statement: return statements.return_statement(tree(1));
    case goto_label: return statements.define_goto_label(right_[0].name);

    case if_begin: return statements.begin_if(tree(1));
    case else_begin: return statements.begin_else();
    case else_if_begin: return statements.begin_else_if(tree(2));
    case if_end:
    case if_else_end: return statements.end_if();

    case switch_begin: return statements.begin_switch(tree(1));
    case case_label: return statements.case_label(tree(1));
    case default_label: return statements.default_label();
    case switch_end: return statements.end_switch();

    case while_begin: return statements.begin_loop(nullptr, tree(1), nullptr);
    case for_begin: return statements.begin_loop(tree(2), tree(4), tree(6));
    case for_error:
    case do_begin: return statements.begin_loop(nullptr, nullptr, nullptr);
    case while_end:
    case for_end: return statements.end_loop(nullptr);
    case do_end: return statements.end_loop(tree(3));

    case block_begin: return sema_.functions.open_block();
    case declarations_end: return sema_.functions.end_declarations();
    case declarations_end_at_label:
        sema_.functions.end_declarations();
        return statements.define_goto_label(right_[2].name);
    case block_end: return sema_.functions.close_block();
    default: return;
    }
}

} // namespace

SemanticValue run_rule_action(Rule rule, std::span<const SemanticValue> right_side,
                              const Lexeme& last_token, Sema& sema) {
    return Reduction(rule, right_side, last_token, sema).run();
}

} // namespace kavrin::front
