// Prints with as few parentheses as C's precedences allow. Conversions that only name a type show
// as casts, and a word fetched from an address plus an offset shows as an array element.
#include "opt/trace/expr_printer.h"

#include "common/host/format.h"
#include "opt/ir/tree_query.h"

#include <limits>

namespace kavrin::opt {
namespace {

using enum Op;

// clang-format off
enum Precedence : int {
    // Ordered from loosest to tightest, since Printer::print compares the values and print_generic
    // adds 1 to reach the next tighter level. As a context, `none` never calls for parentheses; as
    // the precedence of an operator, it gets them in every other context.
    none, comma, assignment, conditional, logical_or, logical_and, bit_or, bit_xor, bit_and,
    equality, ordering, shift, additive, multiplicative, unary, postfix, primary,
};

// The defaults describe an operator that has no row in op_rows. An empty spelling makes
// print_generic fall back on the dump name.
struct OpText {
    Op op = NOP;
    std::string_view dump_name = " ?NODE? ";
    Precedence precedence = none;
    std::string_view spelling;
};

// Rows may stand in any order, because op_texts is indexed by operator. The blanks inside a
// spelling are printed, which is why "+" is set tight and " = " is not.
constexpr OpText op_rows[] = {
    {LABEL, "LABELREF", primary},          {NAME, "NAME", primary},
    {SCON, "SCON", primary},               {ICON, "ICON", primary},
    {FCON, "FCON", primary},
    {PLUS, "+", additive, "+"},            {PLUSASG, "+=", assignment, " += "},
    {MINUS, "-", additive, "-"},           {MINUSASG, "-=", assignment, " -= "},
    {MULT, "*", multiplicative, "*"},      {MULTASG, "*=", assignment, " *= "},
    {DIV, "/", multiplicative, "/"},       {DIVASG, "/=", assignment, " /= "},
    {MOD, "%", multiplicative, "%"},       {MODASG, "%=", assignment, " %= "},
    {ANDB, "&", bit_and, "&"},             {ANDBASG, "&=", assignment, " &= "},
    {ORB, "|", bit_or, "|"},               {ORBASG, "|=", assignment, " |= "},
    {XORB, "^", bit_xor, "^"},             {XORBASG, "^=", assignment, " ^= "},
    {SLL, "<<", shift, "<<"},              {SLLASG, "<<=", assignment, " <<= "},
    {SRL, ">>", shift, ">>"},              {SRLASG, ">>=", assignment, " >>= "},
    {ASG, "=", assignment, " = "},         {STASG, "STASG", assignment, " = "},
    {ARASG, "ARASG", assignment, " = "},
    {UMINUS, "U-", unary, "-"},            {UMULT, "U*", unary, "*"},
    {UAND, "U&", unary, "&"},              {EXCLAIM, "!", unary, "!"},
    {NOTB, "~", unary, "~"},               {RECIP, "RECIP", none, "1/"},
    {PLUSPLUS, "++", unary, "++"},         {MINMIN, "--", unary, "--"},
    {QUEST, "?", conditional, " ? "},      {COLON, ":", conditional, " : "},
    {ANDAND, "&&", logical_and, " && "},   {OROR, "||", logical_or, " || "},
    {EQ, "==", equality, " == "},          {NEQ, "!=", equality, " != "},
    {LE, "<=", ordering, " <= "},          {ULE, "ULE", ordering, " <= "},
    {LT, "<", ordering, " < "},            {ULT, "ULT", ordering, " < "},
    {GE, ">=", ordering, " >= "},          {UGE, "UGE", ordering, " >= "},
    {GT, ">", ordering, " > "},            {UGT, "UGT", ordering, " > "},
    {COMMA, ",", comma, ", "},             {PCOMMA, "PCOMMA", comma, ", "},
    {COMMAOP, ",OP", comma, ", "},
    {STDOT, ".", postfix, "."},            {STREF, "->", postfix, "->"},
    {CALL, "CALL", postfix},               {UCALL, "UCALL", postfix},
    {STCALL, "STCALL", postfix},           {USTCALL, "USTCALL", postfix},
    {XCALL, "XCALL", postfix},             {UXCALL, "UXCALL", postfix},
    {ABS, "ABS", postfix, "ABS"},          {MEMCPY, "MEMCPY", postfix, "memcpy"},
    {SQRT, "SQRT", postfix, "sqrt"},       {SQR, "SQUARE", postfix, "SQUARE"},
    {ASSERT, "ASSERT", postfix, "assert"}, {NASSERT, "NASSERT", postfix, "assert"},
    {SCONV, "SCONV", unary},               {PCONV, "PCONV", unary},
    {ACONV, "ACONV", unary},               {IDENTITY, "IDENTITY", unary},
    {PMCONV, "PMCONV", multiplicative},    {PVCONV, "PVCONV", multiplicative},
    {RETURN, "RETURN", none, "return "},   {URETURN, "URETURN", none, "return"},
    {SWITCH, "SWITCH"},     {CASE, "CASE"},         {DEFAULT, "DEFAULT"},
    {IF, "IF"},             {CBRANCH, "CBRANCH"},   {BRANCH, "BRANCH"},
    {LOOP, "LOOP"},         {ENDLOOP, "ENDLOOP"},   {INITLOOP, "INITLOOP", none, " INITLOOP "},
    {STARG, "STARG"},       {SKIP, "SKIP"},         {ENDINIT, "ENDINIT"},
    {CSE_DUPE, "CSE_DUPE"}, {CSE_ORIG, "CSE_ORIG"}, {ASM, "ASM"},
    {LABELDEF, "LABELDEF"},
};
// clang-format on

constexpr std::array<OpText, 256> op_texts = [] {
    // Starts with default entries, so a gap in the rows yields " ?NODE? " and not a stale or empty
    // text. Operators must have numbers below 256, as text_of indexes without a test.
    std::array<OpText, 256> table;
    for (const OpText& row : op_rows)
        table[static_cast<std::size_t>(row.op)] = row;
    return table;
}();

const OpText& text_of(Op op) {
    return op_texts[static_cast<std::size_t>(op)];
}

// The node that is printed in place of a mere wrapper.
const Node* unwrapped(const Node* node) {
    // Wrappers can be nested, hence the loop. CSE_ORIG holds the wrapped tree on its right, the
    // other two on their left, and that operand must exist.
    while (node->is(STARG) || node->is(CSE_DUPE) || node->is(CSE_ORIG))
        node = node->is(CSE_ORIG) ? node->right : node->left;
    return node;
}

// The text of a negative floating constant carries its own sign, so it ranks as a unary
// expression: it is put in parentheses as the base of a subscript, but not as a factor. Negative
// integers get theirs in print_integer.
int precedence_of(const Node* node) {
    return node->is(FCON) && node->text.starts_with('-') ? unary : text_of(node->op).precedence;
}

// An address as base[index].
struct Element {
    // Null means that the address does not have this form.
    const Node* base = nullptr;
    // Null beside a base that is set means element 0.
    const Node* index = nullptr;
    bool is_negated = false;
};

// &x gives base &x without an index, p+i and i+p both give base p and index i, and p-i gives the
// same with the index negated. Other addresses give an empty Element.
Element element_at(const Node* address) {
    if (address->is(UAND))
        return {address};
    if (!address->is(PLUS) && !address->is(MINUS))
        return {};
    if (address->left->type.is_pointer() && !address->right->type.is_pointer())
        return {address->left, address->right, address->is(MINUS)};
    // Only a sum may have the pointer on its right, since i-p is no address of an element.
    if (address->is(PLUS) && address->right->type.is_pointer())
        return {address->right, address->left};
    return {};
}

// Builds one text by recursive descent. print decides on parentheses and print_node picks the form
// for the operator; the print_ functions call back into print for operands, passing the loosest
// precedence that may stand there bare. Once the text is cut, put drops whatever follows, so the
// recursion needs no error path. finish moves the text out, so a Printer serves for one tree.
class Printer {
public:
    explicit Printer(std::string prefix) : out_(std::move(prefix)) {}

    // The suffix is added past put, so a text that was cut still ends in its semicolon: "...;".
    std::string finish(const Node* tree, std::string_view suffix) {
        print(tree, none);
        return std::move(out_ += suffix);
    }

private:
    // Counts the prefix as well. It is tested at nodes, names and characters of strings, not at
    // each put, so a text may run slightly over.
    static constexpr std::size_t length_limit = 200;

    void print(const Node* node, int context);
    void print_node(const Node* node);
    void print_generic(const Node* node, Op op);
    void print_name(const Node* node);
    void print_integer(std::int32_t value, Type type);
    void print_string(std::string_view bytes);
    void print_negation(const Node* condition);
    void print_call(const Node* call);
    void print_conversion(const Node* node);
    void print_element(const Element& element);
    void print_indirection(const Node* node);
    void print_assignment(const Node* node);
    void print_sum(const Node* node);

    // Prints texts as they are and trees with no regard to their surroundings.
    void put(std::string_view text) {
        if (!is_cut_)
            out_ += text;
    }
    // The caller must supply delimiters of its own where the tree could otherwise run into its
    // neighbours.
    void put(const Node* tree) { print(tree, none); }
    template <class... Items>
    void put_all(const Items&... items) {
        (put(items), ...);
    }

    // Ends the text if `more` characters would take it past the limit.
    bool cut_before(std::size_t more) {
        // The dots go out before the flag is set, because put would drop them afterwards. Later
        // calls may come through here again, but then put adds nothing.
        if (out_.size() + more > length_limit) {
            put("...");
            is_cut_ = true;
        }
        return is_cut_;
    }

    std::string out_;
    bool is_cut_ = false;
};

// Parentheses are needed when the context binds tighter than the node. In (a+b)*c the sum is
// printed in a multiplicative context, which is above additive, so it gets them; the call inside
// them passes `none` and thus goes straight to print_node.
void Printer::print(const Node* node, int context) {
    if (cut_before(0))
        return;
    if (!node)
        return put("(nil)");
    // Unwrapping comes before the comparison, as the wrappers have precedence `none` and would
    // draw needless parentheses.
    node = unwrapped(node);
    if (context > precedence_of(node))
        put_all("(", node, ")");
    else
        print_node(node);
}

void Printer::print_node(const Node* node) {
    const std::string_view spelling = text_of(node->op).spelling;
    switch (node->op) {
    case LABEL: return put(format("goto g%d", node->label->index));
    case NAME: return print_name(node);
    case ICON: return print_integer(node->value, node->type);
    case FCON:
        // A leading plus sign is dropped. The suffix tells the type: F for float, L for long
        // double, nothing for the rest.
        return put_all(node->text.substr(node->text.starts_with('+') ? 1 : 0),
                       node->type == float_type             ? "F"
                       : node->type == BasicType::T_LDOUBLE ? "L"
                                                            : "");
    case SCON: return print_string(node->text);
    case ASM:
        put("asm(");
        print_string(node->text);
        return put(")");
    case CBRANCH:
        // The jump on the right is shown under the opposite condition: a CBRANCH on x == 0 to
        // label 3 reads "if ( x ) goto g3".
        put("if ( ");
        print_negation(node->left);
        return put_all(" ) ", node->right);
    case BRANCH: return put(node->left);
    case IF:
        // An ENDLOOP used as the condition is shown by its left operand alone, without the
        // decrement and jump that its own case would print.
        return put_all("if ( ", node->left->is(ENDLOOP) ? node->left->left : node->left, " ) ",
                       node->if_true(), "; else ", node->if_false());
    case LOOP: return put_all("LOOP(", node->left, "):");
    case ENDLOOP: return put_all("if ( --", node->left, " >= 0 ) ", node->right);
    case SWITCH: return put_all("switch ( ", node->left, " ) {...}");
    case RETURN: return put_all(spelling, node->right);
    case URETURN: return put(spelling);
    case SCONV:
    case PCONV:
    case ACONV: return print_conversion(node);
    case IDENTITY: return put_all("{", node->left, "}");
    case ARASG: return put_all(node->left, "[] = {...}");
    // The condition is printed with no regard to precedence, so it brings its own parentheses. The
    // right operand is normally a COLON, which supplies " : " through print_generic.
    case QUEST: return put_all("(", node->left, ") ? ", node->right);
    case ABS:
    case SQRT:
    case SQR:
    case ASSERT:
    case NASSERT:
    case MEMCPY:
        put_all(spelling, "(", node->left);
        if (node->right)
            put_all(", ", node->right);
        return put(")");
    case UMULT: return print_indirection(node);
    case ASG: return print_assignment(node);
    case PLUS: return print_sum(node);
    case PMCONV:
    case PVCONV:
        // The factor is held in bits and shown in words: with twice word_bits on the right, a
        // PMCONV of i reads i*2 and a PVCONV i/2.
        print(node->left, multiplicative);
        return put(format("%c%d", node->is(PMCONV) ? '*' : '/', node->right->value / word_bits));
    default: return is_call(node->op) ? print_call(node) : print_generic(node, node->op);
    }
}

void Printer::print_generic(const Node* node, Op op) {
    // The operator comes as an argument so that print_negation can print a relation under its
    // opposite operator without building a new node.
    const OpText& text = text_of(op);
    const std::string_view spelling = text.spelling.empty() ? text.dump_name : text.spelling;
    if (node->left && node->right) {
        // The left operand may have the same precedence, the right one must bind tighter. So
        // (a-b)-c prints as a-b-c, while a-(b-c) keeps its parentheses.
        print(node->left, text.precedence);
        put(spelling);
        print(node->right, text.precedence + 1);
    } else if (node->left) {
        put(spelling);
        print(node->left, text.precedence);
    }
}

void Printer::print_name(const Node* node) {
    // A text on the node takes the place of the symbol's name.
    std::string_view name = node->text.empty() ? node->symbol->name : node->text;
    // One leading underscore is dropped unless the name also ends in one: _main shows as main, _x_
    // stays. A lone underscore stays too, so the name cannot become empty this way.
    if (name.starts_with('_') && !name.ends_with('_'))
        name.remove_prefix(1);
    // A name that does not fit gives way to the dots as a whole and is not split.
    if (!cut_before(name.size()))
        put(name);
}

void Printer::print_integer(std::int32_t value, Type type) {
    const bool is_long = type == BasicType::T_LONG || type == BasicType::T_ULONG;
    const std::string_view suffix = is_long ? "L" : "";
    // An unsigned value with its top bit set shows in hexadecimal. A signed negative one brings
    // its own parentheses, as ICON ranks as primary and print adds none: -5 shows as (-5), or
    // (-5L) if long.
    if (type.is_unsigned())
        put(value < 0 ? format("0x%xu%s", value, suffix) : format("%uu%s", value, suffix));
    else
        put(value < 0 ? format("(%d%s)", value, suffix) : format("%d%s", value, suffix));
}

void Printer::print_string(std::string_view bytes) {
    put("\"");
    // The text ends at the first null byte, or at the end of the bytes if there is none.
    for (const char c : bytes.substr(0, bytes.find('\0'))) {
        if (cut_before(1))
            return;
        switch (c) {
        case '\n': put("\\n"); break;
        case '\t': put("\\t"); break;
        case '\f': put("\\f"); break;
        case '"':
        case '\\': put(format("\\%c", c)); break;
        default:
            // Always three octal digits, so that a digit following in the string cannot be read as
            // part of the escape: byte 7 gives \007. The cast keeps bytes above 127 from turning
            // negative.
            put(c >= ' ' && c <= '~' ? std::string(1, c)
                                     : format("\\%03o", static_cast<unsigned char>(c)));
        }
    }
    put("\"");
}

void Printer::print_negation(const Node* condition) {
    // Must come before the test for relations: the opposite of !x and of x == 0 is shown as plain
    // x, not as x != 0.
    if (condition->is(EXCLAIM) || (condition->is(EQ) && is_zero(condition->right))) {
        put(condition->left);
    } else if (is_relation(condition->op)) {
        print_generic(condition, negated_relation(condition->op));
    } else {
        // The unary context puts parentheses around looser conditions: !(a && b).
        put("!");
        print(condition, unary);
    }
}

void Printer::print_call(const Node* call) {
    // XCALL and UXCALL hold the callee as text and the arguments on the left. Other calls have the
    // callee on the left and the arguments on the right.
    const bool by_name = call->is(XCALL) || call->is(UXCALL);
    if (by_name)
        put(call->text);
    else if (call->left->is(UAND))
        put(call->left->left);
    else
        put_all("(*", call->left, ")");
    put("(");
    // Without the test, a call that has no arguments would show "(nil)" between its parentheses.
    if (const Node* arguments = by_name ? call->left : call->right)
        put(arguments);
    put(")");
}

void Printer::print_conversion(const Node* node) {
    // An ACONV that leaves the type as it is shows no cast.
    if (node->is(ACONV) && node->left->type == node->type)
        return print(node->left, assignment);
    if (is_null_pointer(node) && node->type.is_pointer())
        return put("NULL");
    // type_name includes the parentheses of the cast; the unary context adds those of the operand,
    // as in (int)(a+b).
    put(type_name(node->type));
    print(node->left, unary);
}

void Printer::print_element(const Element& element) {
    // The base &a shows as a, so the address &a+i reads a[i].
    print(element.base->is(UAND) ? element.base->left : element.base, postfix);
    put(element.is_negated ? "[-" : "[");
    const Node* index = element.index;
    // A subscript counts words, so a scaling by exactly one word is implied and left out. Other
    // factors stay visible.
    if (index && index->is(PMCONV) && index->right->is_icon(word_bits))
        index = index->left;
    // After a minus sign the index needs a unary context: p-(i+1) gives p[-(i+1)]. Otherwise the
    // brackets delimit it.
    if (index)
        print(index, element.is_negated ? unary : none);
    put(index ? "]" : "0]");
}

void Printer::print_indirection(const Node* node) {
    const Element element = element_at(node->left);
    // Subscripts are used only for a fetch of one or more whole words. Other sizes, and zero, show
    // as *(p+i), since the subscript would not name a whole word there.
    if (element.base && node->nsize > 0 && node->nsize % word_bits == 0)
        print_element(element);
    else
        print_generic(node, UMULT);
}

void Printer::print_assignment(const Node* node) {
    const Element element = element_at(node->right);
    // x = p+i reads x = &p[i]. A step of a pointer, p = p+i, keeps its plain form, as does an
    // address without an index.
    if (!element.index || trees_equal(element.base, node->left, Match::loose))
        return print_generic(node, ASG);
    print(node->left, assignment);
    put(" = &");
    print_element(element);
}

// x + -5 shows as x-5.
void Printer::print_sum(const Node* node) {
    const Node* term = node->right;
    // The least 32-bit value is excluded because its negation would overflow.
    if (!term->is(ICON) || term->value >= 0 ||
        term->value == std::numeric_limits<std::int32_t>::min())
        return print_generic(node, PLUS);
    print(node->left, additive);
    put("-");
    print_integer(-term->value, term->type);
}

// Only a PCOMMA at the root gets the heading; a null tree gets none and prints as (nil).
std::string_view heading(const Node* tree) {
    return tree && tree->is(PCOMMA) ? " PARALLEL ASSIGNMENTS: " : "";
}

} // namespace

std::string expr_text(const Node* tree) {
    return Printer(std::string(heading(tree))).finish(tree, ";");
}

std::string bare_expr_text(const Node* tree) {
    return Printer({}).finish(tree, "");
}

std::string stmt_line_text(const Node* tree, int line) {
    // One star fewer makes room for the fourth digit: "**** 999" and "*** 1000" are equally wide,
    // which keeps the text aligned.
    constexpr int widest_with_four_stars = 999;
    return Printer(format("%s %d\t-----------------------    ",
                          line > widest_with_four_stars ? "***" : "****", line))
        .finish(tree, ";");
}

std::string label_line_text(int label) {
    return format("***\t-----------------------g%d:", label);
}

std::string type_name(Type type) {
    std::string declarator;
    // Goes from the outermost derivation inwards, with stars added in front and brackets behind. A
    // pointer to an array of int makes "*", then "(*)[]", and ends as "(int(*)[])".
    for (Type rest = type; rest.derivation() != Derivation::DT_NON; rest = rest.inner()) {
        if (rest.is_pointer()) {
            declarator.insert(0, 1, '*');
            continue;
        }
        // Brackets bind tighter than a star, so without these parentheses a pointer to an array
        // would read as an array of pointers.
        if (declarator.starts_with('*'))
            declarator = format("(%s)", declarator);
        declarator += rest.is_array() ? "[]" : "()";
    }
    return format("(%s%s)", name_of(type.basic()), declarator);
}

std::string opcode_name(Op op) {
    return format("%-8s", text_of(op).dump_name);
}

} // namespace kavrin::opt
