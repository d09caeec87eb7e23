#include "opt/redundancy/local_sets.h"

namespace kavrin::opt {
namespace {

using enum Op;

// The v of &v, &v.m and &v + c.
const Symbol* fixed_address_of(const Node* node) {
    return addressed_symbol(is_offset(node) ? node->left : node);
}

bool is_cheap(const Node* node, const BitSet& cheap) {
    if (const Symbol* variable = fixed_address_of(node))
        return !variable->is_static_storage();
    switch (node->op) {
    case NAME: return node->symbol->is_auto() && is_scalar(node->symbol->stype);
    case ICON:
    case SCON: return true;
    case UMULT: return !is_scalar(node->type) && is_variable_address(node->left);
    case PCONV: return cheap.contains(node->left->triple);
    default: return false;
    }
}

// Integer division calls a routine of the user's, which needs a divisor that is not 0.
bool may_fail(const Node* node) {
    const Node* divisor = node->right;
    return (node->is(DIV) || node->is(MOD)) && !node->type.is_floating() &&
           !(divisor->is(ICON) && divisor->value != 0);
}

bool holds_unsafe(const Node* node, const BitSet& unsafe) {
    return may_fail(node) || unsafe.contains(node->left ? node->left->triple : no_triple) ||
           unsafe.contains(node->right ? node->right->triple : no_triple);
}

bool is_worth_preloading(const Node* node, const BitSet& preload) {
    if (const Symbol* variable = fixed_address_of(node))
        return variable->is_static_storage();
    if (node->is(IDENTITY))
        return node->left->is(ICON) || preload.contains(node->left->triple);
    return node->is(FCON);
}

BitSet induction_variables(const Block& block, const Triples& triples,
                           const AddressesTaken& addresses) {
    BitSet stepped = triples.empty_set();
    BitSet assigned_otherwise = triples.empty_set();
    for (const Stmt& stmt : block.stmts)
        for_each_node(stmt.tree, [&](const Node* node) {
            if (!is_store(node->op) || !node->left->is(NAME) || !has_triple(node->left))
                return;
            const Symbol* variable = node->left->symbol;
            const bool counts =
                is_step(node) && variable->stype.is_integral() && addresses.is_private(variable);
            (counts ? stepped : assigned_otherwise).add(node->left->triple);
        });
    return stepped - assigned_otherwise;
}

// Walks a block from one end, collecting in `altered` what has been changed so far. Going forwards
// that finds the anticipated triples, going backwards the available ones.
class BlockScan {
public:
    BlockScan(BlockSets& sets, const AliasSets& aliases, const AddressesTaken& addresses,
              const BitSet& unsafe)
        : sets_(sets), aliases_(aliases), addresses_(addresses), unsafe_(unsafe) {}

    void scan_antloc(const Block& block) {
        forwards_ = true;
        sets_.altered.clear();
        for (const Stmt& stmt : block.stmts)
            scan_value(stmt.tree);
    }

    void scan_avloc(const Block& block) {
        forwards_ = false;
        sets_.altered.clear();
        for (auto stmt = block.stmts.rbegin(); stmt != block.stmts.rend(); ++stmt) {
            collect_nested_kills(stmt->tree, false);
            scan_value(stmt->tree);
        }
    }

private:
    // These tell whether the value, or the object's address, is unaltered so far.
    bool scan_value(const Node* node) {
        if (!node)
            return true;
        if (has_triple(node) && forwards_)
            sets_.occurs.add(node->triple);
        if (!scan_parts(node) || !has_triple(node) || sets_.altered.contains(node->triple))
            return false;
        (forwards_ ? sets_.antloc : sets_.avloc).add(node->triple);
        return true;
    }

    bool scan_object(const Node* object) {
        object = skip_members(object);
        return object->is(NAME) || scan_value(is_indirection(object->op) ? object->left : object);
    }

    bool scan_parts(const Node* node) {
        if (node->is(UAND))
            return scan_object(node->left);
        if (is_access(node->op))
            return scan_value(node->left);
        if (is_store(node->op)) {
            scan_store(node);
            return false;
        }
        if (!forwards_)
            aliases_.kill_effect(node, sets_.altered);
        const bool first = scan_value(forwards_ ? node->left : node->right);
        const bool second = scan_value(forwards_ ? node->right : node->left);
        if (forwards_) {
            aliases_.kill_effect(node, sets_.altered);
            note_stop(node);
        }
        return first && second;
    }

    // Past a call that does not come back the program evaluates nothing, so what it evaluates
    // only afterwards is not anticipated. Availability is another matter: the backward scan
    // leaves the unsafe triples alone.
    void note_stop(const Node* node) {
        if (!is_call(node->op) && !node->is(ASM))
            return;
        sets_.may_stop = true;
        sets_.altered |= unsafe_;
    }

    void scan_store(const Node* store) {
        if (!forwards_) {
            if (leaves_target_available(store))
                scan_value(store->left);
            aliases_.kill_store(store->left, sets_.altered);
        }
        if (!sets_.is_iv_step(store)) {
            scan_value(store->right);
            scan_object(store->left);
        }
        if (forwards_)
            aliases_.kill_store(store->left, sets_.altered);
    }

    // After v = e or *p = e the target's value is at hand, unless a bit-field has cut it short.
    bool leaves_target_available(const Node* store) const {
        const Node* target = store->left;
        if (!(store->is(ASG) || is_compound_assignment(store->op)) || !has_triple(target) ||
            target->type != store->right->type || is_bit_field(target))
            return false;
        return target->is(NAME) || (is_indirection(target->op) && target->left->is(NAME) &&
                                    addresses_.is_private(target->left->symbol));
    }

    // An effect in a left operand may come after the right operand is evaluated, though the
    // backward scan meets it later. Those are counted first.
    void collect_nested_kills(const Node* node, bool record) {
        for (; node; node = node->left) {
            if (record)
                aliases_.kill_effect(node, sets_.altered);
            if (!node->right || is_access(node->op) || is_test(node))
                continue;
            collect_nested_kills(node->right, record);
            record = record || !is_pure(node->op) || !is_constant(node->right->op);
        }
    }

    BlockSets& sets_;
    const AliasSets& aliases_;
    const AddressesTaken& addresses_;
    const BitSet& unsafe_;
    bool forwards_ = true;
};

// For each triple, the two at most whose change is its change too.
using Dependences = std::vector<std::array<int, 2>>;

Dependences find_dependences(const Triples& triples) {
    Dependences dependences;
    for (int triple = 0; triple < triples.count(); ++triple) {
        const Node* left = triples[triple]->left;
        const Node* right = triples[triple]->right;
        if (triples[triple]->is(UAND))
            left = addressed_symbol(triples[triple]) ? nullptr : skip_members(left);
        dependences.push_back({left ? left->triple : no_triple, right ? right->triple : no_triple});
    }
    return dependences;
}

void close_upwards(BitSet& altered, const Dependences& dependences) {
    int triple = 0;
    for (const auto& [left, right] : dependences) {
        if (altered.contains(left) || altered.contains(right))
            altered.add(triple);
        ++triple;
    }
}

// An integer i + 1 costs no more than stepping a temporary would, so it only follows the induction
// variable. Once a multiplication or a pointer is involved, the expression counts as linear.
class LinearForms {
public:
    LinearForms(const Triples& triples, const BlockSets& sets)
        : altered_(sets.altered), iv_values_(sets.iv), linear_(triples.count()) {
        for (const int triple : altered_)
            classify(triples[triple]);
    }

    const BitSet& linear() const { return linear_; }

private:
    void classify(const Node* node) {
        if (!node->type.is_pointer() && !node->type.is_integral())
            return;
        if (is_linear_in_iv(node))
            linear_.add(node->triple);
        if (linear_.contains(node->triple) || (is_sum(node) && offsets_one_of(node, iv_values_)))
            iv_values_.add(node->triple);
    }

    bool is_linear_in_iv(const Node* node) const {
        const Node* left = node->left;
        const Node* right = node->right;
        if (node->is(MULT))
            return (right->is(ICON) && iv_values_.contains(left->triple)) ||
                   (left->is(ICON) && iv_values_.contains(right->triple));
        return is_sum(node) &&
               ((linear_.contains(left->triple) && linear_.contains(right->triple)) ||
                offsets_one_of(node, node->type.is_pointer() ? iv_values_ : linear_));
    }

    // Whether one operand is a member and the other does not change.
    bool offsets_one_of(const Node* sum, const BitSet& members) const {
        const int left = sum->left->triple;
        const int right = sum->right->triple;
        return (members.contains(left) && !altered_.contains(right)) ||
               (members.contains(right) && !altered_.contains(left));
    }

    const BitSet& altered_;
    BitSet iv_values_;
    BitSet linear_;
};

void mark_candsr(const Node* node, BlockSets& sets) {
    for (; node && sets.altered.contains(node->triple) && !sets.candsr.contains(node->triple);
         node = node->left) {
        sets.candsr.add(node->triple);
        mark_candsr(node->right, sets);
    }
}

// A candidate's temporary is kept right all through the block, as if the block did not change it.
void find_reduction_candidates(const Triples& triples, BlockSets& sets) {
    if (sets.iv.empty())
        return;
    const LinearForms forms(triples, sets);
    for (const int triple : forms.linear())
        mark_candsr(triples[triple], sets);

    const BitSet evaluated = sets.occurs & sets.candsr;
    sets.altered -= sets.candsr;
    sets.antloc |= evaluated;
    sets.avloc |= evaluated;
}

} // namespace

TripleClasses classify_triples(const Triples& triples) {
    TripleClasses classes{triples.empty_set(), triples.empty_set(), triples.empty_set()};
    for (int triple = 0; triple < triples.count(); ++triple) {
        if (holds_unsafe(triples[triple], classes.unsafe))
            classes.unsafe.add(triple);
        if (is_cheap(triples[triple], classes.cheap))
            classes.cheap.add(triple);
        if (is_worth_preloading(triples[triple], classes.preload))
            classes.preload.add(triple);
    }
    return classes;
}

BlockTable<BlockSets> build_local_sets(const Function& fn, const Triples& triples,
                                       const TripleClasses& classes, const AliasSets& aliases,
                                       const AddressesTaken& addresses, Reduction reduction) {
    const Dependences dependences = find_dependences(triples);
    BlockTable<BlockSets> table(fn.cfg);
    for (const Block* block : fn.cfg) {
        BlockSets& sets = table[block];
        sets.occurs = sets.antloc = sets.avloc = sets.altered = sets.candsr = triples.empty_set();
        sets.iv = induction_variables(*block, triples, addresses);

        BlockScan scan(sets, aliases, addresses, classes.unsafe);
        scan.scan_antloc(*block);
        scan.scan_avloc(*block);
        if (!sets.altered.empty())
            close_upwards(sets.altered, dependences);
        if (reduction == Reduction::on)
            find_reduction_candidates(triples, sets);
    }
    return table;
}

} // namespace kavrin::opt
