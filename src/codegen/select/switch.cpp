/*
 * Emits the dispatch of a switch in one of three ways: a single branch if the selector turns out
 * constant, a jump through a table of labels if the cases lie close together, and otherwise a
 * chain of compares. The choice between table and chain is made before the selector is generated,
 * because a table wants it in an index register. The density test and the table rely on cases in
 * ascending order, which is taken over from the tree and not checked.
 */
#include "codegen/select/switch.h"

#include "codegen/select/expression.h"
#include "codegen/select/forms.h"
#include "codegen/select/operands.h"

#include <algorithm>
#include <vector>

namespace kavrin::codegen {
namespace {

constexpr std::size_t longest_dense_chain = 3;

struct Cases {
    std::vector<const Node*> items; // in ascending order
    Label default_label;

    // The list must not be empty; gen_switch handles that case before it asks. Distances are
    // unsigned, so that a span of more than half the 32-bit range does not come out negative.
    std::int32_t min() const { return items.front()->value; }
    std::uint32_t distance(const Node* item) const { return target::subtract(item->value, min()); }
    std::uint32_t range() const { return distance(items.back()); }
    // Cases 1, 2, 4, 8 have range 7, and 4 > 3 gives a table. With 1, 2, 4, 9 the range is 8, and
    // 4 > 4 fails, so they are compared one by one.
    bool are_dense() const {
        return items.size() > longest_dense_chain && items.size() > range() / 2;
    }
};

Cases cases_of(const Node& dispatch) {
    Cases cases;
    const auto add = [&](const Node* item) {
        if (item->op == Op::CASE)
            cases.items.push_back(item);
        else
            cases.default_label = item->left->label;
    };
    // The list leans to the left, so the walk meets the last item first: ((1, 4), 9) is collected
    // as 9, 4, 1 and then reversed. The innermost item has no COMMA of its own and is added after
    // the loop.
    const Node* list = dispatch.right;
    for (; list->op == Op::COMMA; list = list->left)
        add(list->right);
    add(list);
    std::ranges::reverse(cases.items);
    return cases;
}

void branch_to_default(Context& ctx, const Cases& cases) {
    // Without a default, control simply falls through to what follows the switch.
    if (cases.default_label)
        ctx.flow.branch(cases.default_label);
}

void switch_on_constant(Context& ctx, const Cases& cases, std::int32_t value, Label otherwise) {
    const auto match = std::ranges::find(cases.items, value, &Node::value);
    ctx.flow.branch(match == cases.items.end() ? otherwise : (*match)->label);
}

// Values beyond the immediate field are reached by subtracting the steps between them, which are
// often short enough.
void switch_compares(Context& ctx, const Cases& cases, Value selector) {
    // If all values fit, the selector is only read, and any register will do. Otherwise the
    // subtractions destroy it, so it needs a register that may be overwritten.
    const bool fits = std::ranges::all_of(cases.items, fits_immediate, &Node::value);
    if (fits)
        ensure_register(ctx, selector);
    else
        load_into_register(ctx, selector);

    std::int32_t subtracted = 0;
    for (const Node* item : cases.items) {
        const std::int32_t step = target::subtract(item->value, subtracted);
        if (step == 0) {
            ctx.emitter.compare_with_zero(selector->reg, false);
        } else if (fits) {
            ctx.emitter.compare(Instr::CMPI, false, *selector, Location::icon(step));
        } else {
            // For 100000 and 100003 this subtracts 100000 and then 3. The branch tests the result
            // of the subtraction, so no compare is needed.
            ctx.emitter.emit_reg_imm(Instr::SUBI, selector->reg, step);
            subtracted = item->value;
        }
        ctx.flow.branch_if(Op::EQ, item->label);
    }
    branch_to_default(ctx, cases);
}

// The word behind the range serves every value outside it.
void switch_table_entries(Context& ctx, const Cases& cases, Label table, Label otherwise) {
    ctx.lines.directive("\t.sect\t\".const\"\n");
    ctx.flow.define_label(table);
    ctx.labels.add_reference(table); // the constant table refers to it
    ctx.lines.set_pending_label({});

    // Cases 3, 4, 5, 8 give the words 3, 4, 5, otherwise, otherwise, 8, and a final otherwise at
    // index 6, which is range + 1.
    std::uint32_t next = 0;
    for (const Node* item : cases.items) {
        for (; next < std::min(cases.distance(item), cases.range()); ++next)
            ctx.flow.table_word(otherwise);
        ctx.flow.table_word(item->label);
        ++next;
    }
    ctx.flow.table_word(otherwise);
    ctx.lines.mark_unreachable();
    ctx.lines.directive("\t.text\n");
}

Value table_index(Context& ctx, const Cases& cases, Value selector) {
    Value index = cases.min() == 0 ? std::move(selector)
                                   : op_with_immediate(ctx, Instr::SUBI, std::move(selector),
                                                       cases.min(), Request::index());
    // Needed even without a subtraction, because the range check overwrites the index. If it did
    // not land in an index register, IR0 is taken whatever it holds.
    load_into_register(ctx, index, Request::index());
    if (!is_index(index->reg))
        load_exactly(ctx, index, Request::exactly(Register::IR0));
    return index;
}

void switch_jump_table(Context& ctx, const Cases& cases, Value selector, Label otherwise) {
    const Label table = ctx.flow.new_label();
    // Density keeps the range below twice the number of cases, so the cast does not change it.
    const auto range = static_cast<std::int32_t>(cases.range());

    prepare_operand(ctx, selector, Request::index());
    Value target(Location::constval(ctx.pools.address_index(ctx.labels.label_text(table))));
    load_into_register(ctx, target, Request::address());
    const Pin target_pin(target);
    const Value index = table_index(ctx, cases, std::move(selector));

    // As an unsigned number, an index below the range is above it too.
    ctx.emitter.compare(Instr::CMPI, false, *index, Location::icon(range));
    // With cases 3, 4, 5, 8 the range is 5. A selector of 1 gives -2, which is higher than 5 when
    // unsigned, and is replaced by 6, the index of the last word.
    ctx.emitter.operate(Instr::LDIHI, false, Location::icon(range + 1), index->reg);
    Location entry = Location::regind(target->reg, 0);
    entry.index = Index{index->reg};
    // The table address is not needed again, so its register takes the label to jump to.
    ctx.emitter.load(entry, target->reg);
    ctx.lines.jump_through(target->reg);

    switch_table_entries(ctx, cases, table, otherwise);
}

} // namespace

void gen_switch(Context& ctx, const Node& node) {
    const Cases cases = cases_of(node);
    if (cases.items.empty()) {
        gen_effect(ctx, *node.left);
        return branch_to_default(ctx, cases);
    }
    // Without a default, a new label stands for the end of the switch. The constant branch and the
    // table may refer to it, so it is defined below; the chain of compares falls through and
    // returns without it.
    const Label otherwise = cases.default_label ? cases.default_label : ctx.flow.new_label();
    const bool uses_table = cases.are_dense();
    Value selector = gen_value(ctx, *node.left, uses_table ? Request::index() : Request());
    if (selector->is_icon())
        switch_on_constant(ctx, cases, selector->offset, otherwise);
    else if (uses_table)
        switch_jump_table(ctx, cases, std::move(selector), otherwise);
    else
        return switch_compares(ctx, cases, std::move(selector));
    if (!cases.default_label)
        ctx.flow.define_label(otherwise);
}

} // namespace kavrin::codegen
