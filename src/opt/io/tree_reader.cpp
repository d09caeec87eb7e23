#include "opt/io/tree_reader.h"

#include "opt/abort.h"
#include "opt/simplify/fold.h"
#include "opt/simplify/simplify.h"

namespace kavrin::opt {

enum class TreeReader::Role : std::uint8_t {
    statement,
    initializer,
    value,
    object, // what is assigned to
    name,
    member, // to the right of . and ->
    constant,
    label,
    arms,        // of ?:
    arguments,   // one or more
    pair,        // the arguments of ASSERT
    assignments, // one or more, below a PCOMMA
    assignment,
    case_list, // the whole of it
    last_case, // may be the default
    cases,     // one or more
    one_case,
};

namespace {

using enum Op;
using Role = TreeReader::Role;

bool is_statement_only(Op op) {
    return is_control(op) || op == LOOP || op == ENDLOOP || op == PCOMMA;
}

bool is_value(Op op) {
    switch (op) {
    case NOP:
    case LABEL:
    case COLON:
    case UPLUS:
    case INDEX:
    case DEFAULT:
    case CASE:
    case COMMA:
    case INIT:
    case ZINIT:
    case ENDINIT:
    case SKIP:
    case MEMCPY: return false;
    default: return !is_statement_only(op);
    }
}

bool fits(Op op, Role role) {
    switch (role) {
    case Role::statement: return is_value(op) || is_statement_only(op);
    case Role::initializer: return is_value(op) || op == SKIP;
    case Role::value: return is_value(op);
    case Role::object: return is_access(op);
    case Role::name:
    case Role::member: return op == NAME;
    case Role::constant: return op == ICON;
    case Role::label: return op == LABEL;
    case Role::arms: return op == COLON;
    case Role::arguments: return is_value(op) || op == COMMA;
    case Role::pair: return op == COMMA;
    case Role::assignments: return op == ASG || op == PCOMMA;
    case Role::assignment: return op == ASG;
    case Role::case_list: return op == CASE || op == DEFAULT || op == COMMA;
    case Role::last_case: return op == CASE || op == DEFAULT;
    case Role::cases: return op == CASE || op == COMMA;
    case Role::one_case: return op == CASE;
    }
    return false;
}

struct OperandRoles {
    Role left = Role::value;
    Role right = Role::value;
};

OperandRoles operand_roles(Op op, Role own) {
    switch (op) {
    case COMMA:
        if (own == Role::case_list || own == Role::cases)
            return {Role::cases, own == Role::cases ? Role::one_case : Role::last_case};
        return {own == Role::pair ? Role::value : Role::arguments};
    case PCOMMA: return {Role::assignments, Role::assignment};
    case QUEST: return {.right = Role::arms};
    case STDOT:
    case STREF: return {.right = Role::member};
    case PMCONV:
    case PVCONV: return {.right = Role::constant};
    case CALL:
    case STCALL: return {.right = Role::arguments};
    case XCALL: return {Role::arguments};
    case ASSERT: return {Role::pair};
    case RETURN:
    case URETURN: return {Role::name};
    case SWITCH: return {.right = Role::case_list};
    case CASE: return {Role::constant, Role::label};
    case DEFAULT:
    case BRANCH: return {Role::label};
    case CBRANCH: return {.right = Role::label};
    case LOOP:
    case ENDLOOP: return {Role::name, Role::label};
    default: return {is_store(op) ? Role::object : Role::value};
    }
}

// Whether a node of this operator may have the type. The simplifier folds only integer constants
// and keeps its rules for integers and pointers, so a sum of structures or a floating ICON would
// never settle; no C program gives one.
bool type_fits(Op op, Type type) {
    using enum ifile::OperatorFlag;
    switch (op) {
    case ICON: return type.is_integral() || type.is_pointer();
    case FCON: return type.is_floating();
    case PMCONV:
    case PVCONV: return type.is_integral();
    default: break;
    }
    const Flags<ifile::OperatorFlag> flags = info(file_op(op)).flags;
    if (is_control(op) || flags.has(voids) || flags.has(aggregate))
        return true; // it takes the type of an operand, or has none of its own
    if (flags.has(truth_value) || flags.has(integral))
        return type.is_integral();
    if (flags.has(arithmetic))
        return is_arith_type(type) || (flags.has(pointer_integer) && type.is_pointer());
    return true;
}

bool is_structure_member(const Symbol* symbol) {
    using enum StorageClass;
    return symbol->sclass == C_MOS || symbol->sclass == C_MOU || symbol->sclass == C_FIELD;
}

// Phases take a member for a part of its structure and anything else named for a variable or a
// function: propagating a value into a member, or looking for the member of a variable, goes wrong.
bool names_what_fits(const Symbol* symbol, Role role) {
    if (role == Role::member)
        return is_structure_member(symbol);
    return !is_member(symbol->sclass) && !is_tag(symbol->sclass) &&
           symbol->sclass != StorageClass::C_TPDEF;
}

// (c -= 1) < 0 is false as long as the loop goes on.
Node* counted_loop_test(Function& fn, Node* counter, Node* label) {
    const Type type = counter->type;
    Node* step = simplified(fn, MINUSASG, counter, fn.trees.new_icon(1, type), type);
    Node* done = simplified(fn, LT, step, fn.trees.new_icon(0, type), int_type);
    return fn.trees.new_node(CBRANCH, done, label, int_type);
}

} // namespace

void reject_input(std::string_view reason) {
    optimizer_abort(format("\n\n>>>COMPILER ERROR--DAMAGED IFILE: %s\n", reason));
}

Node* TreeReader::read_statement() {
    return read_tree(in_.next_node(), Role::statement);
}

Node* TreeReader::read_initializer(const ifile::NodeEntry& entry) {
    return read_tree(entry, Role::initializer);
}

Node* TreeReader::define_label(int number) {
    if (!defined_labels_.insert(number).second)
        reject_input(format("label %d is defined twice", number));
    return fn_.trees.new_labeldef(label(number));
}

Label* TreeReader::label(int number) {
    Label*& known = labels_[number];
    if (!known)
        known = fn_.cfg.new_label(number);
    return known;
}

Node* TreeReader::read_tree(const ifile::NodeEntry& entry, Role role) {
    LiftedCommas commas;
    return commas.put_back(read_subtree(entry, role, commas));
}

// The tree less its leading commas, which are held in `commas`.
Node* TreeReader::read_subtree(const ifile::NodeEntry& entry, Role role, LiftedCommas& commas) {
    const Op op = static_cast<Op>(entry.op);
    if (!fits(op, role))
        reject_input(format("misplaced operator %s", info(entry.op).name));
    if (!type_fits(op, entry.type))
        reject_input(format("wrong type for operator %s", info(entry.op).name));
    Node* node = make_node(entry);
    if (node->is(NAME) && !names_what_fits(node->symbol, role))
        reject_input(format("'%s' is misplaced", node->symbol->name));
    const OperandRoles roles = operand_roles(op, role);
    const int children = info(entry.op).children;
    LiftedCommas right_commas;
    if (children >= 1)
        node->left = read_subtree(in_.next_node(), roles.left, commas);
    if (children == 2)
        node->right = read_subtree(in_.next_node(), roles.right, right_commas);
    if (node->is(UAND)) // the address of a comma's value is no variable's
        node->left = commas.put_back(node->left);
    return simplify_lifting(fn_, rewrite_on_entry(node), commas, right_commas);
}

// Texts point into the input, which outlives every tree.
Node* TreeReader::make_node(const ifile::NodeEntry& entry) {
    using ifile::Payload;
    Node* node =
        fn_.trees.new_node(static_cast<Op>(entry.op), nullptr, nullptr, entry.type.node_part());
    node->qual = entry.qual;
    node->value = entry.value;
    node->text = entry.text;
    node->stack_args = entry.stack_arg_count;
    switch (info(entry.op).payload) {
    case Payload::name:
    case Payload::tag:
    case Payload::tag_call:
        node->symbol = scopes_.sym_find(entry.symbol);
        node->nsize = is_scalar(node->type) ? word_bits : symbol_bits(*node->symbol);
        break;
    case Payload::indirection:
        if (fn_.options.volatile_all)
            node->qual.set(Qualifier::is_volatile);
        [[fallthrough]];
    case Payload::size: node->nsize = static_cast<std::int32_t>(entry.nsize); break;
    case Payload::cases: node->nsize = entry.case_count; break;
    default: break;
    }
    if (node->is(LABEL))
        node->label = label(entry.value);
    if (node->is(FCON))
        node->text = fn_.trees.save(normalize_fcon_text(entry.text));
    return node;
}

// Counted loops, which only our own output holds, are taken apart to be found anew.
Node* TreeReader::rewrite_on_entry(Node* node) {
    if (is_call(node->op))
        fn_.is_leaf = false;
    if (const Symbol* object = addressed_symbol(node))
        fn_.local_address_taken |= object->is_auto() || object->sclass == StorageClass::C_ARG;
    switch (node->op) {
    case LOOP: return define_label(node->right->label->index);
    case ENDLOOP: return counted_loop_test(fn_, node->left, node->right);
    case ASSERT: return fn_.trees.rebuild_node(node, node->left->left, node->left->right);
    default: return node;
    }
}

} // namespace kavrin::opt
