// A short structure is copied word by word, each at its own address. For a longer one it pays to
// set up two pointers: then every store runs in parallel with the next load, and from six words on
// a repeat block does the copy.
#include "codegen/select/structs.h"

#include "codegen/select/address.h"
#include "codegen/select/calls.h"
#include "codegen/select/expression.h"
#include "codegen/select/operands.h"

namespace kavrin::codegen {
namespace {

constexpr std::int32_t longest_unrolled_copy = 5;

// How many words a side is worth copying one by one rather than through a pointer of its own.
constexpr int frame_setup_cost = 4;
constexpr int direct_setup_cost = 3;
constexpr int stack_setup_cost = 2;
constexpr int displacement_setup_cost = 1;

std::int32_t words_of(const Node& node) {
    return std::max(node.sz, 0) / word_bits;
}

// Whether each word can be named by a displacement or a direct address.
bool is_within_reach(const Context& ctx, const Location& place, std::int32_t words) {
    const auto reaches = [&](std::int64_t first) {
        return fits_displacement(first) && fits_displacement(first + words);
    };
    if (place.form == Form::VARDATA)
        return place.is_frame_variable() ? reaches(place.frame_offset()) : !ctx.options.big_model;
    return place.form == Form::REGIND && !place.index && reaches(place.offset);
}

int setup_cost(const Context& ctx, const Location& place, std::int32_t words) {
    if (!is_within_reach(ctx, place, words))
        return 0;
    if (place.form == Form::VARDATA)
        return place.is_frame_variable() ? frame_setup_cost : direct_setup_cost;
    return place.offset != 0 ? displacement_setup_cost : 0;
}

// One side of a copy: names word after word of a structure.
class Walker {
public:
    // With `by_pointer` it steps an address register of its own, and so it does when it must.
    Walker(Context& ctx, Value place, std::int32_t words, bool by_pointer)
        : place_(std::move(place)), steps_(by_pointer || !is_within_reach(ctx, *place_, words)) {
        place_->floating = false;
        if (steps_) {
            place_ = address_of(ctx, std::move(place_));
            load_into_register(ctx, place_, Request::address());
            *place_ = Location::regind(place_->reg, 0);
        }
    }

    // The words that a push would write next, which it reserves.
    Walker(Context& ctx, std::int32_t words)
        : place_(Location::regval(Register::SP)), steps_(true), step_form_(Form::PREIND) {
        load_into_register(ctx, place_, Request::address());
        ctx.lines.adjust_stack(words);
    }

    Location struct_element() {
        Location word = *place_;
        if (steps_) {
            word.form = step_form_;
            word.offset = 1;
        } else {
            word.is_element = true;
            place_->offset = target::add(place_->offset, 1);
        }
        return word;
    }

    // Where the structure begins, after all its words have been named.
    Value struct_result(std::int32_t words) {
        place_->offset = target::subtract(place_->offset, words);
        return std::move(place_);
    }

private:
    Value place_;
    Pin pin_{place_};
    bool steps_;
    Form step_form_ = Form::POSTIND;
};

void copy_word(Context& ctx, Walker& destination, Walker& source, Register transfer, Instr store) {
    ctx.emitter.load(source.struct_element(), transfer);
    ctx.emitter.store(transfer, destination.struct_element(), store);
}

// Repeats do not nest, and their registers may be variables; then an ordinary loop has to do.
void copy_in_loop(Context& ctx, Walker& destination, Walker& source, Register transfer,
                  std::int32_t words) {
    const Label loop = ctx.flow.new_label();
    if (!ctx.flow.in_repeat() && ctx.allocator.try_vacate(regs::repeat)) {
        ctx.emitter.load(Location::icon(words - 1), Register::RC);
        ctx.flow.begin_repeat(loop);
        copy_word(ctx, destination, source, transfer, Instr::STI_COPY);
        ctx.flow.end_repeat(loop);
    } else {
        const Value counter = ctx.allocator.allocate({}, false);
        ctx.emitter.load(Location::icon(words - 1), counter->reg);
        ctx.flow.define_label(loop);
        copy_word(ctx, destination, source, transfer, Instr::STI);
        ctx.flow.loop_branch(counter->reg, loop);
    }
}

void copy_words(Context& ctx, Walker& destination, Walker& source, std::int32_t words,
                bool by_pointers) {
    Value transfer = ctx.allocator.allocate({.candidates = regs::pairable}, false);
    const Pin transfer_pin(transfer);
    if (by_pointers && words > longest_unrolled_copy)
        return copy_in_loop(ctx, destination, source, transfer->reg, words);
    for (std::int32_t remaining = words; remaining > 0; --remaining) {
        const bool load_follows = by_pointers && remaining > 1;
        copy_word(ctx, destination, source, transfer->reg,
                  load_follows ? Instr::STI_COPY : Instr::STI);
    }
}

Value struct_copy(Context& ctx, Value destination, Value source, std::int32_t words) {
    const int costs = setup_cost(ctx, *destination, words) + setup_cost(ctx, *source, words);
    const bool by_pointers = words > std::max(costs, 1);
    Walker from(ctx, std::move(source), words, by_pointers);
    Walker to(ctx, std::move(destination), words, by_pointers);
    copy_words(ctx, to, from, words, by_pointers);
    return to.struct_result(words);
}

void push_struct(Context& ctx, Value source, std::int32_t words) {
    const bool by_pointers = words > setup_cost(ctx, *source, words) + stack_setup_cost;
    Walker from(ctx, std::move(source), words, by_pointers);
    if (by_pointers) {
        Walker to(ctx, words);
        return copy_words(ctx, to, from, words, by_pointers);
    }
    const Value transfer = ctx.allocator.allocate({}, false);
    for (std::int32_t i = 0; i < words; ++i) {
        ctx.emitter.load(from.struct_element(), transfer->reg);
        ctx.emitter.push(*transfer);
    }
}

// The callee writes its result while it may still read what the result is made of. So it may
// write straight to the target only where nothing that it reads can lie: in a local whose address
// is never kept or handed on (see EscapeScan).
bool is_out_of_callee_reach(const Node& target) {
    return target.op == Op::VARDATA && target.symbol->is_in_frame() &&
           !target.symbol->address_escapes;
}

// The callee copies its result straight to the target.
Value assign_call_result(Context& ctx, const Node& node, Result result) {
    Value address = gen_address_of(ctx, *node.left, Request::exactly(regs::struct_destination));
    if (result == Result::unused) {
        gen_call(ctx, *node.right, std::move(address));
        return Value();
    }
    // The callee may change the variable that the address comes from.
    if (address->form != Form::VARADDR)
        ensure_register(ctx, address, Request::address());
    gen_call(ctx, *node.right, ctx.allocator.hold(*address));
    return word_at(ctx, std::move(address));
}

Value saved_destination(const Context& ctx) {
    return Value(Location::regind(Register::FP, ctx.frame.struct_dest));
}

} // namespace

Value gen_stasg(Context& ctx, const Node& node, Result result) {
    // Anywhere else the result goes to a temporary, and is copied from there.
    if (is_struct_call(*node.right) && is_out_of_callee_reach(*node.left))
        return assign_call_result(ctx, node, result);
    auto [destination, source] = gen_operands(ctx, node);
    if (node.right->op == Op::SCON)
        source = word_at(ctx, std::move(source));
    Value copy = struct_copy(ctx, std::move(destination), std::move(source), words_of(node));
    return result == Result::used ? std::move(copy) : Value();
}

std::int32_t gen_starg(Context& ctx, const Node& node) {
    const std::int32_t words = words_of(node);
    if (is_struct_call(*node.left)) {
        ctx.lines.adjust_stack(words);
        Value reserved(Location::regval(Register::SP));
        reserved->offset = 1 - words;
        gen_call(ctx, *node.left, std::move(reserved));
    } else {
        push_struct(ctx, gen_value(ctx, *node.left), words);
    }
    return words;
}

Value gen_struct_call(Context& ctx, const Node& node) {
    const Location temporary =
        Location::regind(Register::FP, ctx.allocator.new_temporary(words_of(node)));
    gen_call(ctx, node, address_of(ctx, Value(temporary)));
    return Value(temporary);
}

void gen_struct_return(Context& ctx, const Node& value) {
    if (is_struct_call(value)) {
        gen_call(ctx, value, saved_destination(ctx));
        return ctx.flow.branch(epilogue_label);
    }
    const Request as_source = Request::exactly(regs::struct_source);
    Value source = gen_address_of(ctx, value, as_source);
    load_exactly(ctx, source, as_source);
    Value destination = saved_destination(ctx);
    load_exactly(ctx, destination, Request::exactly(regs::struct_destination));
    ctx.emitter.compare_with_zero(destination->reg, false);
    ctx.flow.branch_if(Op::EQ, epilogue_label);
    ctx.flow.branch(struct_return_label);
}

void copy_struct_result(Context& ctx, std::int32_t words) {
    struct_copy(ctx, ctx.allocator.hold(Location::regind(regs::struct_destination, 0)),
                ctx.allocator.hold(Location::regind(regs::struct_source, 0)), words);
}

} // namespace kavrin::codegen
