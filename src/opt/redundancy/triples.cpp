/*
 * Walks every statement tree of a function and gives equal expressions equal numbers.
 * number_tree() picks the handler for a node, which numbers the operands first, builds a key from
 * their triples and looks it up, so whole subtrees are compared by a few integers. An operator
 * with an operand that has no triple gets none either, and so on up the tree. One set of tables
 * serves all blocks, and some nodes are rewritten in place just before they are numbered.
 */
#include "opt/redundancy/triples.h"

#include "opt/redundancy/expression_key.h"
#include "opt/redundancy/forms.h"
#include "opt/simplify/simplify.h"
#include "opt/target/multiplier.h"
#include "opt/trace/expr_printer.h"

#include <algorithm>

namespace kavrin::opt {
namespace {

using enum Op;

// Triples are sorted into buckets by a 15-bit hash. The trace lists them, and a < b is taken for
// b > a only if the two fall into one bucket.
constexpr int bucket_count = 101;
constexpr unsigned hash_mask = 0x7FFF;

// The mask leaves 0 to 32767, so the result cannot be negative: the constant -1 is cut to 32767
// and falls into bucket 43.
int bucket_of(unsigned hash) {
    return static_cast<int>((hash & hash_mask) % bucket_count);
}

template <class Iterator>
unsigned fold_text(unsigned hash, Iterator first, Iterator last) {
    for (; first != last && *first != '\0'; ++first)
        hash = 7 * hash ^ static_cast<unsigned>(static_cast<signed char>(*first));
    return hash;
}

// Folds from the last character to the first, starting from the length less one: for "ab", 1
// becomes 7 ^ 98 = 101, then 707 ^ 97 = 674, which is bucket 68.
unsigned name_hash(std::string_view name) {
    return fold_text(static_cast<unsigned>(name.size() - 1), name.rbegin(), name.rend());
}

unsigned constant_hash(const Node* constant) {
    if (constant->is(ICON))
        return static_cast<unsigned>(constant->value);
    return fold_text(0, constant->text.begin(), constant->text.end());
}

unsigned access_hash(const Node* access) {
    const unsigned hash = static_cast<unsigned>(access->left->triple);
    const std::string_view member = access->right ? access->right->symbol->name : "";
    return fold_text(hash, member.begin(), member.end()) ^ static_cast<unsigned>(access->op) << 3;
}

unsigned operator_hash(const Node* node) {
    // A sum does not depend on the order of the operands, so a + b and b + a reach the same
    // bucket. enter_triple() needs that, as the bucket is part of its key.
    const int operands = node->left->triple + (node->right ? node->right->triple : 0);
    return static_cast<unsigned>(operands) ^ node->type.bits() ^
           static_cast<unsigned>(node->op) << 4;
}

bool is_computation(Op op) {
    constexpr std::array operators{UMINUS, ABS,  RECIP, NOTB, SCONV,  PCONV,  SQRT,
                                   SQR,    PLUS, MINUS, MULT, DIV,    MOD,    ANDB,
                                   ORB,    XORB, SLL,   SRL,  PMCONV, PVCONV, IDENTITY};
    return is_relation(op) || std::find(operators.begin(), operators.end(), op) != operators.end();
}

// (a + b) * k  ->  a*k + b*k, and the same for a - b
void distribute_constant_mult(Function& fn, Node* product) {
    Node* sum = product->left;
    Node* factor = product->right;
    if (!product->type.is_integral() || sum->type != product->type ||
        factor->type != product->type || !factor->is(ICON) || !is_sum(sum) ||
        sum->left->type.is_pointer())
        return;
    if (is_offset(sum) ? !may_move_across_product(fn.options, sum->right->value)
                       : has_narrow_multiply(fn.options))
        return;
    const auto times_factor = [&](Node* term) {
        return simplify_node(fn, fn.trees.new_node(MULT, term, fn.trees.copy_node(factor),
                                                   product->type, product->nsize));
    };
    // The node itself turns into the sum, so its parent needs no change. The products below it are
    // numbered next and pass through here in turn, which can take ((a + b) + c) * k apart step by
    // step.
    product->op = sum->op;
    product->may_wrap = true;
    product->right = times_factor(sum->right);
    product->left = times_factor(sum->left);
}

// g.m  ->  (&g)->m for a static g, whose address may then be kept in a register
void rewrite_static_member(Trees& trees, Node* selection) {
    Node* object = selection->left;
    if (!object->is(NAME) ||
        (object->symbol->level != file_level && object->symbol->sclass != StorageClass::C_STAT))
        return;
    selection->op = STREF;
    selection->left = trees.new_node(UAND, object, nullptr, pointer_to(struct_type), word_bits);
}

// *p = c  ->  *p = {c}: no instruction stores a constant, so the register it goes through is worth
// keeping
void shield_stored_constant(Trees& trees, Node* assignment) {
    Node* value = assignment->right;
    const bool is_number = value->is(ICON) || value->is(FCON) || is_constant_address(value);
    if (is_number && is_indirection(assignment->left->op))
        assignment->right = trees.new_node(IDENTITY, value, nullptr, value->type);
}

// Holds the tables for one function. A triple is an index into both trees_ and buckets_, which
// grow together and only at the end, so the numbers run from 0 without gaps. finish() moves trees_
// out and has to be the last call.
class TripleNumbering {
public:
    explicit TripleNumbering(Function& fn) : fn_(fn) {}

    void number_tree(Node* node);

    void trace_buckets() const;
    Triples finish() { return Triples(std::move(trees_)); }

private:
    void number_name(Node* name);
    void number_access(Node* access);
    void number_operator(Node* node);
    void number_condition(Node* condition);
    void number_call(Node* call);
    void enter_triple(Node* node, int bucket);
    void enter(Node* node, const ExpressionKey& key, int bucket);
    int add_triple(const Node* node, int bucket);

    Function& fn_;
    std::vector<const Node*> trees_;
    std::vector<int> buckets_;
    ExpressionMap<int> as_written_;
    ExpressionMap<int> exchanged_; // the binary triples once more, their operands exchanged
};

void TripleNumbering::number_tree(Node* node) {
    if (!node)
        return;
    // Cleared first, so that a node that is passed over below counts as having no triple when its
    // parent is looked at.
    node->triple = no_triple;
    switch (node->op) {
    case NAME: return number_name(node);
    case ICON:
    case FCON:
    case SCON: return enter(node, constant_key(node), bucket_of(constant_hash(node)));
    case UMULT:
    case UAND:
    case STDOT:
    case STREF: return number_access(node);
    case CALL:
    case STCALL:
    case UCALL:
    case USTCALL: return number_call(node);
    case IF:
    case ASSERT:
    case NASSERT: return number_condition(node->left);
    case RETURN: return number_tree(node->right);
    case SWITCH:
    case PLUSPLUS:
    case MINMIN: return number_tree(node->left);
    case URETURN: return;
    // These rewrites come before the operands are visited. A MULT may be a PLUS or MINUS from here
    // on, so the test below must read node->op afresh.
    case MULT: distribute_constant_mult(fn_, node); break;
    case ASG: shield_stored_constant(fn_.trees, node); break;
    case ACONV: expose_argument_conversion(fn_, node); break;
    default: break;
    }
    if (is_computation(node->op))
        return number_operator(node);
    number_tree(node->right);
    number_tree(node->left);
}

// The key is the symbol, so two variables of one name in different scopes stay apart, though they
// share a bucket. A scalar parameter gets no triple, and neither does an expression that reads it.
void TripleNumbering::number_name(Node* name) {
    const Symbol* symbol = name->symbol;
    if (!symbol->is_volatile() && !(symbol->level == parameter_level && is_scalar(symbol->stype)))
        enter(name, {.op = NAME, .symbol = symbol}, bucket_of(name_hash(symbol->name)));
}

void TripleNumbering::number_access(Node* access) {
    set_qualifiers(access);
    // Done before the operand is numbered, so that the new address node gets a triple too, which
    // accesses to other members of the object can share.
    if (access->is(STDOT))
        rewrite_static_member(fn_.trees, access);
    number_tree(access->left);

    const Node* operand = access->left;
    // Two loads through one address are alike only if they read the same type, so a UMULT adds its
    // type. Member accesses are told apart by the member's symbol.
    ExpressionKey key{.op = access->op, .operand_type = operand->type, .left = operand->triple};
    // An address does not depend on what the object contains, so it gets a triple even when the
    // name has none, for instance because it is volatile.
    if (access->is(UAND) && operand->is(NAME))
        key.symbol = operand->symbol;
    else if (!has_triple(operand) || access->is_volatile())
        return;
    else if (access->right)
        key.symbol = access->right->symbol;
    else if (access->is(UMULT))
        key.type = access->type;
    enter(access, key, bucket_of(access_hash(access)));
}

void TripleNumbering::number_operator(Node* node) {
    number_tree(node->left);
    number_tree(node->right);
    if (has_triple(node->left) && (!node->right || has_triple(node->right)))
        enter_triple(node, bucket_of(operator_hash(node)));
}

// A comparison that only decides a branch yields no value that could be kept.
void TripleNumbering::number_condition(Node* condition) {
    if (!is_bool_op(condition->op))
        return number_tree(condition);
    number_tree(condition->left);
    number_tree(condition->right);
}

void TripleNumbering::number_call(Node* call) {
    number_tree(call->right);
    if (callee_name(call).empty())
        number_tree(call->left);
}

// Of two triples that fit, as written and with exchanged operands, the later one is taken.
void TripleNumbering::enter_triple(Node* node, int bucket) {
    const int left = node->left->triple;
    const int right = node->right ? node->right->triple : no_triple;
    const ExpressionKey key{
        .op = node->op, .type = node->type, .left = left, .right = right, .value = bucket};
    ExpressionKey typed_key = key;
    typed_key.operand_type = node->left->type;

    // With a <0> and b <1>, a + b becomes <2> and is entered as (0, 1) here and as (1, 0) in
    // exchanged_. A later b + a asks for (1, 0), misses here and finds <2> there.
    if (const auto found = as_written_.find(typed_key); found != as_written_.end())
        node->triple = found->second;
    // std::max needs no_triple to lie below every real number.
    if (const auto found = exchanged_.find(key); found != exchanged_.end())
        node->triple = std::max(node->triple, found->second);
    if (has_triple(node))
        return;

    node->triple = as_written_[typed_key] = add_triple(node, bucket);
    if (const std::optional<Op> mirror = swapped_op(node->op))
        exchanged_[{
            .op = *mirror, .type = node->type, .left = right, .right = left, .value = bucket}] =
            node->triple;
}

void TripleNumbering::enter(Node* node, const ExpressionKey& key, int bucket) {
    // A new entry starts as 0, which is also a real triple, so is_new and not the value tells
    // whether the key was there.
    const auto [entry, is_new] = as_written_.try_emplace(key);
    if (is_new)
        entry->second = add_triple(node, bucket);
    node->triple = entry->second;
}

int TripleNumbering::add_triple(const Node* node, int bucket) {
    trees_.push_back(node);
    buckets_.push_back(bucket);
    return static_cast<int>(trees_.size()) - 1;
}

void TripleNumbering::trace_buckets() const {
    for (int bucket = 0; bucket < bucket_count; ++bucket)
        for (std::size_t triple = trees_.size(); triple-- > 0;)
            if (buckets_[triple] == bucket)
                fn_.trace.print("\tBucket[%d] holds triple <%ld>:\t%s\n", bucket, triple,
                                expr_text(trees_[triple]));
}

} // namespace

Triples number_triples(Function& fn) {
    TripleNumbering numbering(fn);
    for (const Block* block : fn.cfg)
        for (const Stmt& stmt : block->stmts)
            numbering.number_tree(stmt.tree);
    if (fn.trace.verbose())
        numbering.trace_buckets();

    Triples triples = numbering.finish();
    if (fn.trace)
        for (int triple = 0; triple < triples.count(); ++triple)
            fn.trace.print("\tTriple <%d>:\t----    %s\n", triple, expr_text(triples[triple]));
    return triples;
}

} // namespace kavrin::opt
