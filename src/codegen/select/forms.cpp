#include "codegen/select/forms.h"

#include "codegen/select/operands.h"

namespace kavrin::codegen {
namespace {

// What the three-operand instructions can encode. Both models have a first format, of registers
// and stepping operands; model 71 has a second, of immediates and displaced operands.
enum class Shape : std::uint8_t {
    reg = 1,
    immediate = 2, // -128 to 127
    stepping = 4,  // indirect, with an index or a displacement or step of at most 1
    displaced = 8, // *+ARn(0) to *+ARn(31)
};
using Shapes = Flags<Shape>;

constexpr Shapes memory_shapes{Shape::stepping, Shape::displaced};
constexpr std::int32_t max_three_operand_displacement = 31;

Shapes operand_shape(const Location& operand) {
    if (operand.is_regval())
        return Shape::reg;
    if (operand.is_icon())
        return fits_three_operand_immediate(operand.offset) ? Shape::immediate : Shapes();
    if (!operand.is_indirect() && !operand.is_frame_variable())
        return {};
    const std::int32_t offset = operand.is_indirect() ? operand.offset : operand.frame_offset();
    Shapes shapes;
    shapes.set(Shape::stepping, offset >= -1 && offset <= 1);
    shapes.set(Shape::displaced, !operand.index && !operand.modifies() && offset >= 0 &&
                                     offset <= max_three_operand_displacement);
    return shapes;
}

bool can_change_places(Instr instr) {
    const InstrForm form = instr_info(instr).form;
    return form == InstrForm::commutative || form == InstrForm::compare;
}

bool is_same_word(const Location& a, const Location& b) {
    return a.form == Form::REGIND && b.form == Form::REGIND && a.reg == b.reg &&
           a.offset == b.offset && !a.index && !b.index && !a.is_volatile && !b.is_volatile;
}

// Loads what it takes until the three-operand form fits or one operand is a register.
void prepare_operands(Context& ctx, Instr instr, Value& left, Value& right,
                      const Request& request) {
    const auto fits = [&](const Location& a, const Location& b) {
        return three_operand_form_allowed(ctx.options, a, b) ||
               (can_change_places(instr) && three_operand_form_allowed(ctx.options, b, a));
    };
    prepare_operand(ctx, left, request);
    prepare_operand(ctx, right, request);
    if (left->is_regval())
        prepare_operand(ctx, left, request); // reading `right` may have advanced this pointer
    if (left->is_regval() || right->is_regval() || fits(*left, *right))
        return;
    if (is_same_word(*left, *right)) {
        load_into_register(ctx, left, request);
        right = ctx.allocator.hold(*left);
    } else if (three_operand_form_allowed(ctx.options, *left, Location::regval(Register::R0))) {
        load_into_register(ctx, right, request);
        prepare_operand(ctx, left, request);
    } else {
        load_into_register(ctx, left, request);
        prepare_operand(ctx, right, request);
    }
}

Value gen_three_operand(Context& ctx, Instr instr, Value& left, Value& right,
                        const Request& request) {
    const bool floating = left->floating;
    Value result = ctx.allocator.allocate(request, floating, {&left, &right});
    ctx.emitter.operate3(instr, floating, *left, *right, result->reg);
    ctx.allocator.finish_modified_address(left);
    ctx.allocator.finish_modified_address(right);
    return result;
}

Value gen_two_operand(Context& ctx, Instr instr, Value& destination, Value& source) {
    ctx.emitter.operate(instr, destination->floating, *source, destination->reg);
    ctx.allocator.finish_modified_address(source);
    return std::move(destination);
}

} // namespace

bool three_operand_form_allowed(const Options& options, const Location& left,
                                const Location& right) {
    const Shapes a = operand_shape(left);
    const Shapes b = operand_shape(right);
    const int memory_operands = a.has(memory_shapes) + b.has(memory_shapes);
    if ((options.workarounds_61 > 0 && memory_operands > 0) ||
        (options.workarounds_71 > 1 && memory_operands > 1))
        return false;

    constexpr Shapes first_format{Shape::reg, Shape::stepping};
    if (a.has(first_format) && b.has(first_format))
        return true;
    return options.is_model_71() && a.has({Shape::reg, Shape::displaced}) &&
           b.has({Shape::immediate, Shape::displaced});
}

Value gen_binary(Context& ctx, Instr instr, Value left, Value right, const Request& request) {
    const Pin left_pin(left);
    const Pin right_pin(right);
    prepare_operands(ctx, instr, left, right, request);
    if (three_operand_form_allowed(ctx.options, *left, *right))
        return gen_three_operand(ctx, instr, left, right, request);
    if (can_change_places(instr) && three_operand_form_allowed(ctx.options, *right, *left))
        return gen_three_operand(ctx, instr, right, left, request);

    const auto may_overwrite = [&](const Value& operand) {
        return operand->is_regval() && ctx.allocator.is_last_use(operand, operand->reg, request);
    };
    if (may_overwrite(left))
        return gen_two_operand(ctx, instr, left, right);
    if (may_overwrite(right) && (can_change_places(instr) || instr == Instr::SUBI))
        return gen_two_operand(ctx, instr == Instr::SUBI ? Instr::SUBRI : instr, right, left);

    Value& in_register = left->is_regval() ? left : right;
    load_into_register(ctx, left->is_regval() ? right : left, request);
    prepare_operand(ctx, in_register, request);
    return gen_three_operand(ctx, instr, left, right, request);
}

Value op_with_immediate(Context& ctx, Instr instr, Value value, std::int32_t immediate,
                        const Request& request) {
    prepare_operand(ctx, value, request);
    Value operand = constant(immediate);
    find_in_registers(ctx, operand, {});
    if (three_operand_form_allowed(ctx.options, *value, *operand))
        return gen_three_operand(ctx, instr, value, operand, request);
    operand = Value(); // the value may need the register that it was found in
    load_into_register(ctx, value, request);
    ctx.emitter.emit_reg_imm(instr, value->reg, immediate);
    return value;
}

Value gen_unary(Context& ctx, Instr instr, Value operand, const Request& request) {
    const bool floating = instr == Instr::FLOAT || (operand->floating && instr != Instr::FIX);
    prepare_operand(ctx, operand, request);
    Value result = ctx.allocator.allocate(request, floating, {&operand});
    ctx.emitter.operate(instr, floating, *operand, result->reg);
    ctx.allocator.finish_modified_address(operand);
    return result;
}

Op gen_compare(Context& ctx, Instr instr, Op relation, Value left, Value right) {
    const Pin left_pin(left);
    const Pin right_pin(right);
    prepare_operands(ctx, instr, left, right, {});
    const bool in_order =
        left->is_regval() || three_operand_form_allowed(ctx.options, *left, *right);
    ctx.emitter.compare(instr, left->floating, in_order ? *left : *right,
                        in_order ? *right : *left);
    ctx.allocator.finish_modified_address(left);
    ctx.allocator.finish_modified_address(right);
    return in_order ? relation : NEG_COND(relation);
}

} // namespace kavrin::codegen
