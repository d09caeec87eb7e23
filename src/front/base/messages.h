// Every diagnostic of the front end: its number, its usual severity and its text. The type of a
// message names its arguments, so the compiler checks both the text and each report.
#pragma once

#include "common/host/format.h"

#include <cstdint>
#include <string_view>

namespace kavrin::front {

// Named by the letter that a diagnostic shows.
enum class Severity : std::uint8_t {
    // The values are used as well as the names: Diagnostics compares them with its thresholds and
    // takes the letter to print by index, so the order must go from mild to grave and match its
    // string of letters. W is 0, which is above no threshold, so a warning never counts as an
    // error.
    W, // a warning
    E, // an error that the compiler can work around
    F, // an error that it cannot
    // The highest value, and so the last to give way: it takes four -w to hide it and three -e to
    // stop it from counting as an error.
    I, // an implementation limit
};

// Args are the types of the values that fill the text, in order. A report deduces them from the
// message alone and converts what it is given, so a std::string can be passed for a Text and an
// int for a Number.
template <class... Args>
struct Message {
    // Shown with at least three digits after the severity letter, so 5 appears as 005.
    int number;
    Severity severity;
    BasicFormat<Args...> text;

    // Gives a copy with the same number and text, so the constant keeps its usual severity for
    // other reports. For example, undefined.as(Severity::W) is shown as [W092] and does not count
    // as an error.
    constexpr Message as(Severity other) const { return {number, other, text}; }
    // With false the message keeps whatever severity it has, which need not be E; a message that
    // is already a W comes out the same either way.
    constexpr Message warning_if(bool lenient) const { return lenient ? as(Severity::W) : *this; }
};

namespace msg {

using enum Severity;
using Text = std::string_view;
using Number = std::int64_t;

// The parser, and limits.
constexpr Message<Text> syntax_error{1, F, "syntax error at or near symbol '%s'"};
// The text announces an end that the severity does not bring about: report returns even after an
// F, while Diagnostics::abort reports and then throws Abort.
constexpr Message<> cannot_recover{2, F, "can't recover from syntax error - aborting"};
// Only the number and the severity are fixed here; the whole text comes from the report.
constexpr Message<Text> limit_reached{3, I, "%s"};
// The driver turns a std::bad_alloc from anywhere in the work into this message, through
// Diagnostics::abort, so running out of memory ends like any other abort.
constexpr Message<> out_of_memory{4, I, "out of memory - aborting"};
constexpr Message<> line_too_long{5, I, "source line too long"};
// The maximum is plain characters in the text, here and in the other limits that show one, so a
// limit that is changed in the code has to be changed in its message too.
constexpr Message<Text> too_many_macro_parameters{6, I,
                                                  "too many arguments for macro '%s' (max=31)"};
constexpr Message<> includes_too_deep{7, I, "#include file nesting too deep (max=32)"};
constexpr Message<> conditionals_too_deep{8, I, "#if nesting too deep (max=32)"};
constexpr Message<> statements_too_deep{9, I, "statement nesting too deep (max=32)"};
constexpr Message<> declarations_too_deep{10, I,
                                          "structure or function declaration nesting too deep"};
constexpr Message<> blocks_too_deep{11, I, "block nesting too deep (max=20)"};
constexpr Message<> too_many_derivations{12, I, "too many derived types (max=12)"};
constexpr Message<> too_many_parameters{13, I, "too many parameters (max=32)"};
constexpr Message<> initializers_too_deep{14, I, "initialization nesting exceeded (max=32)"};
constexpr Message<> too_many_local_initializers{
    15, I, "too many initializers for local symbols (max=500)"};

// Tokens.
constexpr Message<Number> illegal_character{16, W, "illegal source character: 0x%02x"};
// The doubled backslash is a single one in the output: for the letter q the text ends in '\q'.
constexpr Message<char> undefined_escape{17, W, "undefined escape sequence '\\%c'"};
constexpr Message<> escape_overflow{18, W, "overflow in hex or octal escape sequence"};
constexpr Message<Number> unclosed_comment{19, W, "unclosed comment starting on line %d"};
constexpr Message<> unclosed_literal{20, E, "unclosed string or character constant"};
constexpr Message<> integer_too_big{21, W, "integer constant too big"};
constexpr Message<> illegal_constant{22, F, "illegal constant"};

// The preprocessor.
constexpr Message<Text> bad_macro_arguments{23, E, "badly formed argument list for macro '%s'"};
// Only a warning, unlike the badly formed list above, so a mismatch by itself does not keep the
// run from succeeding.
constexpr Message<Text> macro_argument_mismatch{24, W, "argument mismatch for macro '%s'"};
constexpr Message<Text> unclosed_invocation{25, E, "unclosed invocation of macro '%s'"};
constexpr Message<> macros_too_deep{26, I, "macro nesting too deep"};
constexpr Message<> directive_in_invocation{27, W,
                                            "preprocessor directive ignored in macro expansion"};
// The '#' is part of the text, so the argument is the bare name: foo is shown as '#foo'.
constexpr Message<Text> invalid_directive{28, E, "invalid directive '#%s' - ignored"};
constexpr Message<> extra_text{29, W, "extra text after preprocessor directive ignored"};
constexpr Message<> missing_macro_name{30, E, "missing macro name for #define"};
constexpr Message<Text> bad_macro_parameters{31, E, "bad parameter list for macro '%s'"};
constexpr Message<Text> duplicate_macro_parameter{32, E, "duplicate macro parameter '%s'"};
constexpr Message<> bad_stringize_operand{33, E, "argument to # must be a macro parameter"};
constexpr Message<> missing_paste_operand{34, E, "missing operand of ##"};
constexpr Message<Text> macro_redefined{35, W, "redefinition of macro '%s'"};
constexpr Message<Text> standard_macro_defined{36, W, "#define of standard macro '%s'"};
constexpr Message<Text> standard_macro_undefined{37, W, "#undef of standard macro '%s'"};
constexpr Message<> missing_undef_name{38, E, "missing name on #undef directive"};
constexpr Message<> missing_ifdef_name{39, E, "missing name on #ifdef or #ifndef directive"};
constexpr Message<> bad_if_expression{40, E, "syntax error in #if expression"};
constexpr Message<> unmatched_conditional{41, E, "#else, #elif, or #endif has no matching #if"};
// As with an unclosed comment, the argument is the line of the opening, not the line of the
// report. Being a W, it does not stop the intermediate file from being written.
constexpr Message<Number> unclosed_conditional{42, W, "unclosed #if directive from line %d"};
constexpr Message<> bad_include_name{43, W, "bad include file specification"};
// No quotes stand around the name here, so delimiters that are to be seen, such as those of
// <stdio.h>, have to come with the argument.
constexpr Message<Text> cannot_open_include{44, E, "cannot open include file %s"};
constexpr Message<> bad_line_directive{45, E, "syntax error on #line directive"};
// An F makes the run fail at its end but does not stop it: after a plain report the reading can go
// on, and later problems are still shown.
constexpr Message<Text> error_directive{46, F, "#error '%s'"};
constexpr Message<Text> warn_directive{47, W, "#warn '%s'"};
constexpr Message<Text> operator_outside_macro{48, W,
                                               "use of %s illegal except in macro definition"};

// Declarations.
constexpr Message<> illegal_storage_class{49, E, "illegal storage class"};
constexpr Message<> storage_class_combination{50, F, "illegal storage class combination"};
constexpr Message<Text> external_storage_class{
    51, E, "illegal storage class for external declaration '%s'"};
constexpr Message<Text> function_storage_class{52, E, "illegal storage class for function '%s'"};
constexpr Message<Text> parameter_storage_class{53, E, "illegal storage class for parameter '%s'"};
constexpr Message<Text> member_storage_class{54, F, "illegal storage class for member '%s'"};
constexpr Message<Text> inline_storage_class{55, W,
                                             "'%s' has illegal storage class for inline function"};
constexpr Message<Text> inline_result_type{56, W, "'%s' has illegal type for inline function"};
constexpr Message<> tag_in_inline{57, W, "struct/union/enum illegal in inline function"};
constexpr Message<Text> inline_aggregate_parameter{
    58, W, "struct/union parameter '%s' illegal for inline function"};
constexpr Message<Text> inline_variadic{59, W, "cannot inline variable-argument function '%s'"};
constexpr Message<Text> illegal_inline{60, E, "illegal inline declaration for '%s'"};
// No message has the number 61, nor 66 further down. Numbers are written out, not counted, so a
// gap shifts nothing, whereas closing it would change the numbers that users see.
constexpr Message<> type_combination{62, F, "illegal type combination"};
constexpr Message<Text> illegal_member_type{63, F, "illegal type for member '%s'"};
constexpr Message<Text> illegal_function_type{64, F, "illegal type for function '%s'"};
constexpr Message<Text> illegal_field_type{65, F, "illegal type for bit field '%s'"};
constexpr Message<> qualifier_combination{67, E, "illegal combination of type qualifiers"};
constexpr Message<Text> redeclaration{68, E, "redeclaration of '%s'"};
constexpr Message<Text> redefinition{69, F, "redefinition of '%s'"};
// This pair tells the direction of the change: here the earlier declaration was external and the
// new one is static, and in the next message it is the other way round.
constexpr Message<Text> external_made_static{70, W,
                                             "redeclaration of external symbol '%s' as static"};
constexpr Message<Text> static_made_external{71, W,
                                             "redeclaration of static symbol '%s' as external"};
// A type that is incompatible altogether is F, while the disagreements in dimensions, parameters
// and qualifiers below are E. One -e therefore stops those from counting as errors, but not this.
constexpr Message<Text> types_disagree{72, F, "redeclaration of '%s' with incompatible type"};
constexpr Message<Text> dimensions_disagree{73, E, "redeclaration of '%s' - dimensions disagree"};
constexpr Message<Text> parameters_disagree{74, E,
                                            "redeclaration of '%s' - parameter lists disagree"};
constexpr Message<Text> qualifiers_disagree{75, E,
                                            "redeclaration of '%s' - type qualifiers disagree"};
// Can be judged only when the whole source has been read, since the definition may follow every
// use. By then the current line is the last one, so a useful earlier line has to be given through
// report_at.
constexpr Message<Text> static_function_undefined{76, F, "static function '%s' is never defined"};
constexpr Message<Text> parameter_name_missing{77, E, "parameter name missing from '%s' prototype"};
constexpr Message<Text> not_a_parameter{78, E, "declared symbol '%s' is not a parameter"};
constexpr Message<Text> parameter_types_missing{79, F,
                                                "parameter types missing from prototype of '%s'"};
constexpr Message<Text> typedef_as_parameter{80, E, "typedef '%s' redeclared as a parameter"};
constexpr Message<Text> redundant_parameter{81, E,
                                            "redundant declaration of protoype parameter '%s'"};
constexpr Message<> specifiers_missing{82, F, "declaration must have type or storage class"};
constexpr Message<> null_declaration{83, E, "illegal null declaration"};
constexpr Message<> dimension_not_constant{84, F, "array dimension must be constant expression"};
constexpr Message<> dimension_not_positive{85, E, "declared dimension must be greater than zero"};
constexpr Message<Text> incomplete_type{86, E, "incomplete type for '%s'"};
// A file-scope declaration such as struct s x; may come before the members of struct s, so this is
// settled only at the end of the source, where incomplete_type can apply at once.
constexpr Message<Text> never_completed{87, E, "type never completed for external symbol '%s'"};
constexpr Message<Text> illegal_field_size{88, F, "illegal size for bit field %s"};
// C allows a width of zero only without a name, as in int : 0; which ends the current unit of bit
// fields. With a name, as in int x : 0; there would be nothing to store in it.
constexpr Message<Text> named_empty_field{89, E, "symbol '%s' declared as zero-sized bit field"};
constexpr Message<Text> enumerator_not_constant{90, F, "non-constant enumerator '%s'"};
constexpr Message<Text> enumerator_out_of_range{91, E, "enumerator '%s' value out of range"};

// Expressions.
constexpr Message<Text> undefined{92, F, "'%s' undefined"};
constexpr Message<> structure_required{93, F, "structure or union type required"};
constexpr Message<Text> member_undefined{94, F, "structure member '%s' undefined"};
constexpr Message<Text> operand_combination{95, F, "illegal type combination for operands of '%s'"};
constexpr Message<Text> illegal_operand_type{96, E, "operand of '%s' has illegal type"};
constexpr Message<Text> illegal_left_operand{97, F, "illegal type for left operand of '%s'"};
constexpr Message<Text> operands_not_arithmetic{98, F,
                                                "operands of '%s' must have arithmetic type"};
constexpr Message<Text> operand_not_arithmetic{99, F, "operand of '%s' must have arithmetic type"};
// The argument is the operator as written. This text suits one with two operands, as in 5.0 % 2,
// and the singular one below suits one such as ~1.5; the other pairs in this group differ in the
// same way.
constexpr Message<Text> operands_not_integral{100, F, "operands of '%s' must have integral type"};
constexpr Message<Text> operand_not_integral{101, F, "operand of '%s' must have integer type"};
constexpr Message<Text> operands_not_scalar{102, F, "operands of '%s' must have scalar type"};
constexpr Message<Text> operand_not_scalar{103, F, "operand of '%s' must have scalar type"};
constexpr Message<> cast_not_scalar{104, F, "type conversion must specify scalar type"};
constexpr Message<> condition_not_scalar{105, F, "conditional expression must have scalar type"};
constexpr Message<Text> operands_not_pointers{106, F, "operands of '%s' must have pointer type"};
constexpr Message<Text> operand_not_pointer{107, F, "operand of '%s' must have pointer type"};
constexpr Message<Text> pointers_differ{108, E, "operands of '%s' point to different types"};
constexpr Message<Text> pointer_to_unknown{109, F,
                                           "pointer to unknown type used as operand of '%s'"};
constexpr Message<Text> structures_differ{110, E, "operands of '%s' are incompatible structures"};
constexpr Message<> illegal_result_type{111, E, "function returns illegal type"};
constexpr Message<Text> return_type_disagrees{112, E,
                                              "return type disagrees with definition of '%s'"};
constexpr Message<Text> return_pointer_disagrees{113, E, "incompatible pointer returned from '%s'"};
constexpr Message<Text> void_function_returns{114, E, "void function '%s' cannot return value"};
constexpr Message<Text> void_operand{115, F, "void expression used as operand of '%s'"};
constexpr Message<> floating_overflow{116, W, "overflow in conversion of floating point constant"};
constexpr Message<Text> address_of_register{117, F, "can't take address of register variable '%s'"};
constexpr Message<Text> address_of_field{118, F, "can't take address of bit-field '%s'"};
// Needs no argument, as '&' is the only operator it speaks of. An example is &(a + b), whose
// operand is a value with no place in memory.
constexpr Message<> address_of_value{119, F, "operand of '&' must be an object or function"};
// Here the operator is an argument, because compound assignments need an object on the left just
// as '=' does: a + b += c is as wrong as a + b = c.
constexpr Message<Text> assignment_to_value{120, F, "left operand of '%s' must be an object"};
constexpr Message<> assignment_to_const{121, E, "assignment to const"};
constexpr Message<> illegal_subscript{122, F, "illegal array reference"};
constexpr Message<> illegal_call{123, F, "illegal function call"};
constexpr Message<> inline_recursion{124, W, "recursive call in inline function"};
// This message and the three after it name neither the function nor the argument, so the line is
// all that leads a user to the call.
constexpr Message<> argument_count_disagrees{125, E, "argument count disagrees with prototype"};
constexpr Message<> argument_type_disagrees{126, E, "argument type disagrees with prototype"};
constexpr Message<> argument_pointer_disagrees{127, E, "pointer argument disagrees with prototype"};
constexpr Message<> void_argument{128, E, "void expression used as argument"};

// Initializers.
constexpr Message<Text> too_many_initializers{129, E, "too many initializers for '%s'"};
constexpr Message<Text> illegal_initialized_type{
    130, F, "symbol '%s' cannot be initialized (illegal type)"};
constexpr Message<Text> cannot_initialize{131, F, "symbol '%s' cannot be initialized"};
// C asks for a constant where the object has static storage, as in static int n = f(); whereas an
// automatic int may start from a call.
constexpr Message<Text> initializer_not_constant{132, F, "non-constant initializer for '%s'"};
constexpr Message<Text> initializer_type_disagrees{133, E,
                                                   "initializer for '%s' has incompatible type"};
constexpr Message<Text> initializer_pointer_disagrees{
    134, E, "initializer for '%s' is incompatible pointer"};

// Statements.
constexpr Message<> misplaced_break{135, F, "break not in loop or switch"};
// A switch is enough for break but not for continue, so a continue inside a switch that no loop
// encloses belongs here.
constexpr Message<> misplaced_continue{136, F, "continue not in loop"};
// A goto may come before its label, so a label can be called undefined only at the end of the
// function.
constexpr Message<Text> label_undefined{137, F, "label '%s' is never defined"};
constexpr Message<> case_not_constant{138, F, "non-constant case value"};
constexpr Message<> misplaced_case{139, F, "case not in switch"};
constexpr Message<> misplaced_default{140, F, "default not in switch"};
// The argument is the value and not the source text, so case 1 + 1 after case 2 is shown as 2.
constexpr Message<Number> duplicate_case{141, F, "duplicate case in switch: %d"};
constexpr Message<> duplicate_default{142, F, "multiple defaults in switch"};

// Constants that the target's floating format cannot hold.
constexpr Message<> floating_constant_overflow{143, W, "overflow in floating point constant"};

// A quotient that has no value, which is left for the program to meet at run time.
constexpr Message<> division_by_zero{144, W, "division by zero"};

} // namespace msg
} // namespace kavrin::front
