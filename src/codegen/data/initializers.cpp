#include "codegen/data/initializers.h"

#include "common/host/byte_order.h"

namespace kavrin::codegen {
namespace {

constexpr std::int64_t gap_for_new_record = 100; // words
constexpr std::int64_t zeros_for_loop = 100;

std::int64_t words_covering(std::int64_t bits) {
    return (bits + word_bits - 1) / word_bits;
}

} // namespace

InitializerWriter::InitializerWriter(const Symbol& object, int& record_counter, LineBuffer& lines,
                                     Pools& pools, Diagnostics& diagnostics)
    : object_(object), record_counter_(record_counter), lines_(lines), pools_(pools),
      diagnostics_(diagnostics), layout_(object),
      is_scalar_(!object.stype.is_array() && !TypeWord(object.stype.basic()).is_struct_or_union()) {
    // A tag has no storage, and its size is that of its whole type, not of an element.
    if (is_tag(object.sclass))
        throw DamagedInput();
    lines_.blank_line();
    lines_.use_cinit_section();
}

Element InitializerWriter::emit_init_value(const Node& value) {
    const Element element = layout_.element(next_element_);
    zero_omitted_floats(next_element_);
    put(element, data_directive(value, element.size));
    first_omitted_ = ++next_element_;
    return element;
}

void InitializerWriter::finish() {
    const std::int64_t count = layout_.element_count();
    if (count > 0 && layout_.element(count - 1).position > object_.size)
        throw DamagedInput();
    zero_omitted_floats(count);
    end_record();
}

std::optional<InitializerWriter::Constant>
InitializerWriter::init_address_constant(const Node& value) {
    switch (value.op) {
    case Op::ICON: return Constant{.offset = value.value};
    case Op::SCON:
    case Op::VARDATA: return address_of(value);
    case Op::UAND: return address_of(*value.left);
    case Op::PLUS:
    case Op::MINUS: {
        std::optional<Constant> sum = init_address_constant(*value.left);
        if (!sum || value.right->op != Op::ICON)
            return {};
        const auto apply = value.op == Op::PLUS ? target::add : target::subtract;
        sum->offset = apply(sum->offset, value.right->value);
        return sum;
    }
    default: return {};
    }
}

std::optional<InitializerWriter::Constant> InitializerWriter::address_of(const Node& object) {
    std::optional<Constant> address;
    if (object.op == Op::SCON)
        address = {.base = format("SL%d", pools_.string_index(object.text)), .is_string = true};
    else if (object.op == Op::VARDATA && !object.symbol->is_in_frame() &&
             !object.symbol->is_in_register())
        address = {.base = object.symbol->name};
    else if (is_one_of(object.op, Op::UMULT, Op::STREF))
        address = init_address_constant(*object.left);
    else if (object.op == Op::STDOT)
        address = address_of(*object.left);

    if (address)
        address->offset = target::add(address->offset, object.offset);
    return address;
}

std::string InitializerWriter::data_directive(const Node& value, std::int32_t size) {
    if (value.op == Op::FCON && size == word_bits)
        return format("\t.float\t%s\n", value.text);

    const std::optional<Constant> constant = init_address_constant(value);
    if (!constant || (!constant->base.empty() && size != word_bits)) {
        diagnostics_.compiler_error(constant ? "Init Symbol" : "ILLEGAL INITIALIZATION");
        return "\t.word\t0\n";
    }
    if (size != word_bits)
        return format("\t.field\t%u,%d\n", constant->offset & target::low_mask(size), size);
    if (constant->base.empty())
        return format("\t.word\t%d\n", constant->offset);
    if (constant->is_string && constant->offset == 0)
        return format("\t.word\t%s\n", constant->base);
    return format("\t.word\t%s+%d\n", constant->base, constant->offset);
}

void InitializerWriter::zero_omitted_floats(std::int64_t end) {
    zero_floats(first_omitted_, end);
}

void InitializerWriter::zero_floats(std::int64_t from, std::int64_t to) {
    layout_.for_each_floating_run(
        from, to,
        [&](std::int64_t first, std::int64_t count) { put_zeros(layout_.element(first), count); },
        [&](std::int64_t first, std::int64_t stride, std::int64_t count, std::int32_t bits) {
            zero_items(first, stride, count, bits);
        });
}

// Structures without a value, all alike. A structure fills whole words, so from the second on, each
// one's lines are the same, gap and all, unless they begin records; then the second one's lines are
// a loop for the others. A loop needs three structures in a row, so no object has room for more
// than 17 loops within each other, and the assembler takes 32.
void InitializerWriter::zero_items(std::int64_t first, std::int64_t stride, std::int64_t count,
                                   std::int32_t bits) {
    zero_floats(first, first + stride);
    std::vector<Line>& lines = lines_.lines();
    const std::size_t body = lines.size();
    const int records = record_counter_;
    zero_floats(first + stride, first + 2 * stride);
    const bool is_loop = count > 2 && record_counter_ == records && lines.size() > body;
    if (is_loop) {
        lines[body].text.insert(0, format("\t.loop\t%d\n", count - 1));
        lines_.directive("\t.endloop\n");
        written_end_ += (count - 2) * bits;
        return;
    }
    for (std::int64_t item = 2; item < count; ++item)
        zero_floats(first + item * stride, first + (item + 1) * stride);
}

void InitializerWriter::put_zeros(Element first, std::int64_t count) {
    constexpr std::string_view zero = "\t.float\t0.0\n";
    if (count >= zeros_for_loop) {
        put(first, format("\t.loop\t%d\n%s\t.endloop\n", count, zero));
        written_end_ = first.position + count * first.size;
        return;
    }
    for (; count > 0; --count, first.position += first.size)
        put(first, std::string(zero));
}

void InitializerWriter::put(const Element& element, std::string directive) {
    if (element.position < written_end_)
        throw DamagedInput();
    if (element.position / word_bits - words_covering(written_end_) >= gap_for_new_record) {
        end_record();
        begin_record(element.position);
    } else if (!record_start_) {
        begin_record(0);
    }
    emit_init_gap(element.position);
    lines_.directive(std::move(directive));
    written_end_ = element.position + element.size;
}

void InitializerWriter::emit_init_gap(std::int64_t position) {
    if (position / word_bits != written_end_ / word_bits && position != written_end_) {
        const std::int64_t words = position / word_bits - words_covering(written_end_);
        lines_.directive(words == 0 ? "\t.even\n" : format("\t.space\t%d\n", words));
        written_end_ = position - position % word_bits;
    }
    if (position != written_end_)
        lines_.directive(format("\t.field\t0,%d\n", position - written_end_));
}

void InitializerWriter::begin_record(std::int64_t position) {
    const std::int64_t word = position / word_bits;
    record_start_ = written_end_ = word * word_bits;
    const std::string count = is_scalar_ ? "1" : format("IS%d", ++record_counter_);
    const std::string offset = word == 0 ? "" : format("+%d", word);
    lines_.directive(format("\t.word\t%s,%s%s\n", count, object_.name, offset));
}

void InitializerWriter::end_record() {
    if (record_start_ && !is_scalar_)
        lines_.directive(format("IS%d\t.set\t%d\n", record_counter_,
                                words_covering(written_end_ - *record_start_)));
}

} // namespace kavrin::codegen
