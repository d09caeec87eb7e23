/*
 * Ties the grammar to the semantic modules. Given a reduction, run_rule_action() wraps the values
 * of the right side in a Reduction, finds the rule's entry in a table and lets it call into Sema;
 * what is then in `result` becomes the value of the left side. Expressions travel in these values
 * as trees, while declarations gather on `s.stack`, so the actions depend on running in the order
 * in which the parser reduces. The token tables turn an operator or a keyword into its meaning,
 * which lets one action serve a whole family of rules.
 */
#include "front/parse/actions.h"

#include "common/lr/actions.h"
#include "front/rules.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace kavrin::front {
namespace {

// What each token of some kind means.
template <class Meaning>
class ByToken {
public:
    // Tokens without a row keep a value-initialized meaning, and a token given twice takes its
    // later row. As the tables are constexpr, a row whose token does not fit the array stops the
    // compilation.
    constexpr ByToken(std::initializer_list<std::pair<Tok, Meaning>> rows) {
        for (const auto& [token, meaning] : rows)
            meanings_[static_cast<std::size_t>(token)] = meaning;
    }
    // A token without a row yields the zero value of Meaning, with no sign that it was missing. A
    // rule that leads to a lookup therefore has to admit only tokens of that table, or the others
    // must be sorted out first, as add_type_keyword() does.
    constexpr Meaning operator[](const SemanticValue& value) const {
        return meanings_[static_cast<std::size_t>(value.token)];
    }

private:
    std::array<Meaning, 256> meanings_{};
};

// `static` gives C_USTATIC here, a different class from the C_STAT that Symbol::is_static_inline()
// tests for.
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

// SIGNED and UNSIGNED have no row because they are signs, not types. The rows for STRUCT, UNION
// and ENUM are used twice: for the specifier when the keyword is seen, and by tag_name() to tell
// which kind of tag is meant.
constexpr ByToken<BasicType> type_keywords{
    {Tok::VOID, BasicType::T_VOID},     {Tok::CHAR, BasicType::T_CHAR},
    {Tok::SHORT, BasicType::T_SHORT},   {Tok::INT, BasicType::T_INT},
    {Tok::LONG, BasicType::T_LONG},     {Tok::FLOAT, BasicType::T_FLOAT},
    {Tok::DOUBLE, BasicType::T_DOUBLE}, {Tok::STRUCT, BasicType::T_STRUCT},
    {Tok::UNION, BasicType::T_UNION},   {Tok::ENUM, BasicType::T_ENUM},
};

// The operators `*`, `&`, `++`, `--` and sizeof have rules of their own and so no rows.
constexpr ByToken<Op> unary_operators{
    {Tok::PLUS, Op::UPLUS},
    {Tok::MINUS, Op::UMINUS},
    {Tok::TILDE, Op::NOTB},
    {Tok::EXCLAIM, Op::EXCLAIM},
};

// PLUS and MINUS are in the unary table as well; the rule, not the token, decides which table is
// read. The choice rests on the token alone, so `>>` gives SRL whatever the types of its operands.
constexpr ByToken<Op> binary_operators{
    {Tok::MULT, Op::MULT},     {Tok::DIV, Op::DIV},   {Tok::MOD, Op::MOD},  {Tok::PLUS, Op::PLUS},
    {Tok::MINUS, Op::MINUS},   {Tok::LS, Op::SLL},    {Tok::RS, Op::SRL},   {Tok::LT, Op::LT},
    {Tok::GT, Op::GT},         {Tok::LE, Op::LE},     {Tok::GE, Op::GE},    {Tok::EQEQ, Op::EQ},
    {Tok::NE, Op::NEQ},        {Tok::AND, Op::ANDB},  {Tok::XOR, Op::XORB}, {Tok::OR, Op::ORB},
    {Tok::ANDAND, Op::ANDAND}, {Tok::OROR, Op::OROR},
};

// Plain `=` is a row like the compound ones, so a single rule covers them all.
constexpr ByToken<Op> assignment_operators{
    {Tok::EQ, Op::ASG},        {Tok::MULTEQ, Op::MULTASG}, {Tok::DIVEQ, Op::DIVASG},
    {Tok::MODEQ, Op::MODASG},  {Tok::PLUSEQ, Op::PLUSASG}, {Tok::MINUSEQ, Op::MINUSASG},
    {Tok::LSEQ, Op::SLLASG},   {Tok::RSEQ, Op::SRLASG},    {Tok::ANDEQ, Op::ANDBASG},
    {Tok::XOREQ, Op::XORBASG}, {Tok::OREQ, Op::ORBASG},
};

// One reduction: the values of the right side, and that of the left, which starts as the first's.
struct Reduction {
    // Positions count every symbol of the rule, punctuation included: in `c ? x : y` the trees are
    // at 0, 2 and 4. An action that changes with its rule's layout must have its positions changed
    // too.
    std::span<const SemanticValue> right;
    // Constants and strings are built from this token and not from a value on the right side, so
    // it must still be the constant or string itself when their rules are reduced.
    const Lexeme& last_token;
    // Since it starts as a copy, an action sets only the fields that differ. named_struct relies
    // on this: it fills in the name, and the token stays that of the keyword.
    SemanticValue result;

    const SemanticValue& operator[](std::size_t position) const { return right[position]; }
    Node* tree(std::size_t position) const { return right[position].tree; }
    // Needs the keyword's token and the tag's name in one value, which is what named_struct and
    // named_enum leave behind.
    TagName tag_name() const { return {type_keywords[right.front()], right.front().name}; }
};

using Action = void (*)(Reduction& r, Sema& s);

// The signs must return before the lookup, where they have no row. `unsigned char` thus reaches
// the stack as two separate calls, one for the sign and one for T_CHAR.
void add_type_keyword(DeclarationStack& stack, const SemanticValue& keyword) {
    if (keyword.token == Tok::SIGNED)
        return stack.add_sign(Sign::is_signed);
    if (keyword.token == Tok::UNSIGNED)
        return stack.add_sign(Sign::is_unsigned);
    stack.add_type_specifier(type_keywords[keyword]);
}

// Runs after an error as well, when a half-read declarator may have left more on the stack than
// usual. Clearing the specifiers keeps the `int` of `int a; char b;` from being combined with the
// `char`.
void end_member_declaration(DeclarationStack& stack) {
    stack.unwind_to(Declaration::Role::member);
    stack.reset_declaration_specifiers();
}

// Both forms become an assignment with the constant 1. The prefix rules pass PLUSASG or MINUSASG,
// so `++x` is built just as `x += 1` is; the postfix rules pass PLUSPLUS or MINMIN to keep the two
// apart.
Node* step(Sema& s, Op op, Node* operand) {
    return s.expressions.build_assignment(op, operand, s.nodes.make_int_constant(1));
}

// Wraps the finished type in a NOP node, because a value carries trees; the cast rule takes the
// type out again.
Node* end_type_name(Sema& s) {
    // Read before end_type_name() is called, while the entry on top is still that of the type
    // name.
    const std::uint32_t line = s.stack.top().specifiers.line;
    Node* node = s.nodes.make(Op::NOP, s.declarations.end_type_name());
    // Without a left child, make() has used the current line, which may be a later one when the
    // type name is spread over several.
    node->line = line;
    return node;
}

using enum Rule;

// clang-format off
#define ACTION []([[maybe_unused]] Reduction& r, [[maybe_unused]] Sema& s)

// Actions that several rules share.
constexpr Action end_declaration = ACTION { s.declarations.end_declaration(); };
constexpr Action begin_function = ACTION {
    s.functions.begin_function_definition(s.stack.top().specifiers.line); };
// The keyword is the last symbol in each of the three rules that share this, whether or not
// qualifiers or other keywords precede it.
constexpr Action type_keyword = ACTION { add_type_keyword(s.stack, r.right.back()); };
constexpr Action typedef_name = ACTION { s.stack.add_typedef_name(*r.right.back().symbol); };
// The keyword is reduced by a rule of its own, so expect_tag() has been called by the time
// named_struct or named_enum takes the name.
constexpr Action tag_keyword = ACTION {
    s.stack.add_type_specifier(type_keywords[r[0]]);
    s.symbols.expect_tag(); };
// pointer_qualifier has gathered the qualifiers in the value of the `*`, at position 0. The
// derivation is added only once the declarator to the right is complete, so the type is built from
// the name outward: `*t[4]` derives the array first and then the pointer.
constexpr Action derive_pointer = ACTION { s.stack.derive_pointer(r[0].qualifiers); };
// Position 2 is the dimension after the declarator and the `[`. abstract_array has no declarator
// in front and so reads position 1.
constexpr Action derive_array = ACTION { s.stack.derive_array(r.tree(2)); };
constexpr Action begin_parameters = ACTION { s.parameters.begin_parameter_list(); };
constexpr Action end_parameters = ACTION { s.parameters.end_parameter_list(); };
constexpr Action parameter = ACTION { s.parameters.declare_parameter(); };
constexpr Action binary = ACTION {
    r.result.tree = s.expressions.build_binary(binary_operators[r[1]], r.tree(0), r.tree(2)); };
// A `do` has its condition at the end, where do_end passes it to end_loop(). After an error in the
// header of a `for`, a loop without any parts is still begun, so that the end_loop() of for_end
// has one to close.
constexpr Action begin_loop = ACTION { s.statements.begin_loop(nullptr, nullptr, nullptr); };
constexpr Action constant = ACTION { r.result.tree = s.expressions.build_constant(r.last_token); };

// Actions named begin and end, or open and close, work in pairs, and a new rule that does one half
// needs a rule that does the other. The error rules for declarations end them just as the regular
// ones do, so that nothing half-read is left for the next. Nodes are released only after a whole
// external definition or expression statement; a tree must not be used beyond that. A loop gets
// its condition from either begin_loop() or end_loop(), and the other is given null.
constexpr lr::RuleAction<Rule, Action> actions[] = {
    // Declarations.
    {external_definition,            ACTION { s.statements.release_nodes(); }},
    {declaration_without_specifiers, ACTION {
        if (!s.context.options.kr_mode)
            s.context.diagnostics.report(msg::specifiers_missing);
        s.declarations.end_declaration(); }},
    {external_error,                 end_declaration},
    {bare_function_header,           begin_function},
    {function_header,                begin_function},
    {tag_declaration,                ACTION { s.tags.declare_tag_only();
                                              s.declarations.end_declaration(); }},
    {declaration,                    end_declaration},
    {declaration_error,              end_declaration},
    {type_qualifier,                 ACTION { s.stack.add_type_qualifier(type_qualifiers[r[0]]); }},
    {storage_class,                  ACTION { s.stack.add_storage_class(storage_classes[r[0]]); }},
    {storage_qualifier,              ACTION {
        s.stack.add_storage_qualifier(storage_qualifiers[r[0]]); }},
    {first_type_keyword,             type_keyword},
    {type_keyword_after_qualifiers,  type_keyword},
    {further_type_keyword,           type_keyword},
    {first_typedef_name,             typedef_name},
    {typedef_name_after_qualifiers,  typedef_name},

    // Structures, unions and enumerations.
    {struct_keyword,                 tag_keyword},
    {union_keyword,                  tag_keyword},
    {enum_keyword,                   tag_keyword},
    {named_struct,                   ACTION { r.result.name = r[1].name; }},
    {named_enum,                     ACTION { r.result.name = r[1].name; }},
    {struct_reference,               ACTION { s.tags.use_tag(r.tag_name()); }},
    {enum_reference,                 ACTION { s.tags.use_tag(r.tag_name()); }},
    {struct_begin,                   ACTION { s.tags.begin_struct(r.tag_name()); }},
    {member,                         ACTION { s.tags.declare_member(nullptr); }},
    {bit_field,                      ACTION { s.tags.declare_member(r.right.back().tree); }},
    {unnamed_bit_field,              ACTION { s.tags.declare_member(r.right.back().tree); }},
    {member_declaration,             ACTION { end_member_declaration(s.stack); }},
    {member_error,                   ACTION { end_member_declaration(s.stack); }},
    {struct_end,                     ACTION { s.tags.end_struct(); }},
    {enum_begin,                     ACTION { s.tags.begin_enum(r.tag_name()); }},
    {enumerator,                     ACTION { s.tags.declare_enumerator(r[0].name, nullptr); }},
    {enumerator_with_value,          ACTION { s.tags.declare_enumerator(r[0].name, r.tree(2)); }},
    {enum_end,                       ACTION { s.tags.end_enum(); }},
    {enum_end_after_comma,           ACTION {
        if (!s.context.options.kr_mode)
            s.context.diagnostics.report(msg::syntax_error.as(Severity::W), ",");
        s.tags.end_enum(); }},

    // Declarators and initializers.
    {uninitialized,                  ACTION {
        s.declarations.declare_identifier(Declarations::Sequel::nothing); }},
    {object_name,                    ACTION { s.stack.begin_declarator(r[0].name); }},
    {parenthesized_declarator_name,  ACTION { r.result = r[1]; }},
    {pointer_qualifier,              ACTION {
        r.result.qualifiers =
            s.stack.add_pointer_qualifier(r[0].qualifiers, type_qualifiers[r[1]]); }},
    {object_pointer,                 derive_pointer},
    {function_pointer,               derive_pointer},
    {abstract_pointer,               derive_pointer},
    {abstract_pointer_to,            derive_pointer},
    {object_array,                   derive_array},
    {function_array,                 derive_array},
    {abstract_array,                 ACTION { s.stack.derive_array(r.tree(1)); }},
    {abstract_array_of,              derive_array},
    {function_name,                  ACTION { s.stack.begin_declarator(r[0].name);
                                              s.parameters.begin_parameter_list(); }},
    {object_parameters_begin,        begin_parameters},
    {function_parameters_begin,      begin_parameters},
    {abstract_parameters_begin,      begin_parameters},
    {abstract_parameters_begin_again, begin_parameters},
    {bare_parameter,                 parameter},
    {named_parameter,                parameter},
    {abstract_parameter,             parameter},
    {ellipsis,                       ACTION { s.parameters.add_ellipsis(); }},
    {first_parameter_name,           ACTION { s.parameters.add_parameter_name(r[0].name); }},
    {further_parameter_name,         ACTION { s.parameters.add_parameter_name(r[2].name); }},
    {object_prototype_end,           end_parameters},
    {object_identifiers_end,         end_parameters},
    {function_prototype_end,         end_parameters},
    {function_identifiers_end,       end_parameters},
    {abstract_parameters_end,        end_parameters},
    {initializer_begin,              ACTION { s.initializers.begin_initializer(
        s.declarations.declare_identifier(Declarations::Sequel::initializer)); }},
    {opening_brace,                  ACTION { s.initializers.open_initializer_brace(); }},
    {initial_value,                  ACTION { s.initializers.add_initializer(r.tree(0)); }},
    {closing_brace,                  ACTION { s.initializers.close_initializer_brace(); }},
    {closing_brace_after_comma,      ACTION { s.initializers.close_initializer_brace(); }},
    {initializer_end,                ACTION { s.initializers.end_initializer(); }},

    // Expressions.
    {index,                          ACTION {
        r.result.tree = s.expressions.build_index(r.tree(0), r.tree(2)); }},
    {call_without_arguments,         ACTION {
        r.result.tree = s.calls.build_call(r.tree(0), nullptr); }},
    {call,                           ACTION {
        r.result.tree = s.calls.build_call(r.tree(0), r.tree(1)); }},
    {member_name,                    ACTION {
        r.result.tree = s.expressions.build_member_reference(r.tree(0), r[1].name); }},
    {post_increment,                 ACTION { r.result.tree = step(s, Op::PLUSPLUS, r.tree(0)); }},
    {post_decrement,                 ACTION { r.result.tree = step(s, Op::MINMIN, r.tree(0)); }},
    {pre_increment,                  ACTION { r.result.tree = step(s, Op::PLUSASG, r.tree(1)); }},
    {pre_decrement,                  ACTION { r.result.tree = step(s, Op::MINUSASG, r.tree(1)); }},
    {unary,                          ACTION {
        r.result.tree = s.expressions.build_unary(unary_operators[r[0]], r.tree(1)); }},
    {address,                        ACTION {
        r.result.tree = s.expressions.build_address_of(r.tree(1)); }},
    {indirection,                    ACTION {
        r.result.tree = s.expressions.build_indirection(r.tree(1)); }},
    {sizeof_expression,              ACTION {
        r.result.tree = s.expressions.build_sizeof(r.tree(1)); }},
    {sizeof_type,                    ACTION {
        r.result.tree = s.expressions.build_sizeof(r.tree(1)); }},
    {cast,                           ACTION {
        r.result.tree = s.expressions.build_cast(r.tree(0)->type, r.tree(1)); }},
    {multiplication,   binary}, {division,         binary}, {remainder,        binary},
    {addition,         binary}, {subtraction,      binary}, {left_shift,       binary},
    {right_shift,      binary}, {less,             binary}, {greater,          binary},
    {less_or_equal,    binary}, {greater_or_equal, binary}, {equality,         binary},
    {inequality,       binary}, {bitwise_and,      binary}, {bitwise_xor,      binary},
    {bitwise_or,       binary}, {logical_and,      binary}, {logical_or,       binary},
    {conditional,                    ACTION {
        r.result.tree = s.expressions.build_conditional(r.tree(0), r.tree(2), r.tree(4)); }},
    {assignment,                     ACTION { r.result.tree = s.expressions.build_assignment(
        assignment_operators[r[1]], r.tree(0), r.tree(2)); }},
    {comma,                          ACTION {
        r.result.tree = s.expressions.build_comma(r.tree(0), r.tree(2)); }},
    {name,                           ACTION { r.result.tree = s.expressions.build_name(
        s.declarations.resolve_name(r[0].name, false)); }},
    {parentheses,                    ACTION { r.result.tree = r.tree(1); }},
    {called_name,                    ACTION { r.result.tree = s.expressions.build_name(
        s.declarations.resolve_name(r[0].name, true)); }},
    {parenthesized_name,             ACTION { r.result.name = r[1].name;
                                              r.result.tree = nullptr; }},
    {dot,                            ACTION {
        r.result.tree = s.expressions.begin_member_reference(Op::STDOT, r.tree(0)); }},
    {arrow,                          ACTION {
        r.result.tree = s.expressions.begin_member_reference(Op::STREF, r.tree(0)); }},
    {first_argument,                 ACTION {
        r.result.tree = s.calls.build_argument_list(nullptr, r.tree(0)); }},
    {further_argument,               ACTION {
        r.result.tree = s.calls.build_argument_list(r.tree(0), r.tree(2)); }},
    {int_constant,         constant}, {unsigned_constant,      constant},
    {long_constant,        constant}, {unsigned_long_constant, constant},
    {char_constant,        constant}, {wide_char_constant,     constant},
    {float_constant,       constant}, {double_constant,        constant},
    {long_double_constant, constant}, {preprocessing_number,   constant},
    {first_string,                   ACTION {
        r.result.tree = s.expressions.build_string(nullptr, r.last_token); }},
    {further_string,                 ACTION {
        r.result.tree = s.expressions.build_string(r.tree(0), r.last_token); }},
    {type_name_end,                  ACTION { r.result.tree = end_type_name(s); }},
    {derived_type_name_end,          ACTION { r.result.tree = end_type_name(s); }},
    {type_name_begin,                ACTION { s.declarations.begin_type_name();
                                              r.result.tree = nullptr; }},

    // Statements.
    {error_to_brace,                 end_declaration},
    {error_to_semicolon,             end_declaration},
    {expression_statement,           ACTION { s.statements.emit_expression_statement(r.tree(0));
                                              s.statements.release_nodes(); }},
    {goto_statement,                 ACTION { s.statements.goto_statement(r[1].name); }},
    {continue_statement,             ACTION { s.statements.continue_statement(); }},
    {break_statement,                ACTION { s.statements.break_statement(); }},
    {return_statement,               ACTION { s.statements.return_statement(r.tree(1)); }},
    {goto_label,                     ACTION { s.statements.define_goto_label(r[0].name); }},
    {case_label,                     ACTION { s.statements.case_label(r.tree(1)); }},
    {default_label,                  ACTION { s.statements.default_label(); }},
    {if_end,                         ACTION { s.statements.end_if(); }},
    {if_else_end,                    ACTION { s.statements.end_if(); }},
    {switch_end,                     ACTION { s.statements.end_switch(); }},
    {if_begin,                       ACTION { s.statements.begin_if(r.tree(1)); }},
    {else_begin,                     ACTION { s.statements.begin_else(); }},
    {else_if_begin,                  ACTION { s.statements.begin_else_if(r.tree(2)); }},
    {switch_begin,                   ACTION { s.statements.begin_switch(r.tree(1)); }},
    {while_end,                      ACTION { s.statements.end_loop(nullptr); }},
    {for_end,                        ACTION { s.statements.end_loop(nullptr); }},
    {do_end,                         ACTION { s.statements.end_loop(r.tree(3)); }},
    {while_begin,                    ACTION {
        s.statements.begin_loop(nullptr, r.tree(1), nullptr); }},
    {for_begin,                      ACTION {
        s.statements.begin_loop(r.tree(2), r.tree(4), r.tree(6)); }},
    {for_error,                      begin_loop},
    {do_begin,                       begin_loop},
    {condition,                      ACTION { r.result = r[1]; }},
    {asm_statement,                  ACTION { s.statements.asm_statement(r.tree(2)); }},
    {declarations_end,               ACTION { s.functions.end_declarations(); }},
    {declarations_end_at_label,      ACTION { s.functions.end_declarations();
                                              s.statements.define_goto_label(r[2].name); }},
    {block_begin,                    ACTION { s.functions.open_block(); }},
    {block_end,                      ACTION { s.functions.close_block(); }},
};
#undef ACTION
// clang-format on

constexpr auto action_of_rule = lr::bind_actions<actions, named_rules>();

} // namespace

// Takes the values in the order of the rule's symbols and returns that of its left side. For `n =
// a + 2`, `a` and `2` first become trees; the addition then looks up PLUS at position 1 and builds
// a tree from positions 0 and 2; last, the assignment finds ASG for `=` and joins `n` with that
// tree.
SemanticValue run_rule_action(int rule, std::span<const SemanticValue> right_side,
                              const Lexeme& last_token, Sema& sema) {
    // A rule with an empty right side has no first value to copy, and front() on an empty span is
    // undefined, so it starts from a default one.
    Reduction reduction{right_side, last_token,
                        right_side.empty() ? SemanticValue() : right_side.front()};
    // A rule without an entry does nothing but pass the value of its first symbol upward.
    if (const Action action = action_of_rule[rule])
        action(reduction, sema);
    return reduction.result;
}

} // namespace kavrin::front
