#include "codegen/data/layout.h"

#include "common/host/byte_order.h"

#include <algorithm>

namespace kavrin::codegen {
namespace {

// Sizes are 32-bit counts of bits, so nothing has more bits, or more scalars, than this.
constexpr std::int64_t size_limit = std::int64_t{1} << 32;

std::int64_t limited_product(std::int64_t a, std::int64_t b) {
    return b != 0 && a > size_limit / b ? size_limit : a * b;
}

TypeWord item_type(const Symbol& symbol) {
    TypeWord type = symbol.stype;
    while (type.is_array())
        type = type.inner();
    return type;
}

// 1 unless the symbol is an array. A dimension that was left open has no limit.
std::int64_t item_count(const Symbol& symbol) {
    std::int64_t count = 1;
    TypeWord type = symbol.stype;
    for (std::size_t i = 0; type.is_array(); ++i, type = type.inner()) {
        const bool is_open = i >= symbol.dims.size() || symbol.dims[i] == 0;
        count = limited_product(count, is_open ? size_limit : symbol.dims[i]);
    }
    return count;
}

} // namespace

Element Layout::element(std::int64_t number) {
    if (number >= element_count())
        throw DamagedInput();
    std::int64_t position = 0;
    for (const Symbol* symbol = &object_;;) {
        const Shape* shape = shape_of(*symbol);
        const std::int32_t size = symbol_size(*symbol);
        const std::int64_t index = shape ? number / shape->scalars : number;
        position += limited_product(index, static_cast<std::uint32_t>(size));
        if (position >= size_limit || (!shape && (size < 0 || size > word_bits)))
            throw DamagedInput();
        if (!shape)
            return {position, size, index};

        number %= shape->scalars;
        const Member& member = *std::ranges::upper_bound(shape->members, number, {}, &Member::end);
        number -= member.first;
        symbol = member.symbol;
        position += static_cast<std::uint32_t>(symbol->value);
    }
}

void Layout::for_each_floating_run(std::int64_t from, std::int64_t to, const RunVisitor& visit,
                                   const ItemsVisitor& visit_items) {
    if (from < to && holds_floating(object_))
        visit_floating(object_, 0, from, to, visit, visit_items);
}

// `base` is the number of the symbol's first scalar.
void Layout::visit_floating(const Symbol& symbol, std::int64_t base, std::int64_t from,
                            std::int64_t to, const RunVisitor& visit,
                            const ItemsVisitor& visit_items) {
    const Shape* shape = shape_of(symbol);
    from = std::max(from, base);
    to = std::min(to, base + scalars_of(symbol));
    if (!shape) {
        if (from < to)
            visit(from, to - from);
        return;
    }
    const std::int64_t stride = shape->scalars;
    for (std::int64_t item = from - (from - base) % stride; item < to; item += stride) {
        if (const std::int64_t whole = item < from ? 0 : (to - item) / stride; whole > 1) {
            visit_items(item, stride, whole, symbol_size(symbol));
            item += (whole - 1) * stride;
            continue;
        }
        const std::vector<Member>& members = shape->floating_members;
        for (auto member = std::ranges::upper_bound(members, from - item, {}, &Member::end);
             member != members.end() && item + member->first < to; ++member)
            visit_floating(*member->symbol, item + member->first, from, to, visit, visit_items);
    }
}

const Layout::Shape* Layout::shape_of(const Symbol& symbol) {
    if (!item_type(symbol).is_struct_or_union())
        return nullptr;
    if (!symbol.tag || symbol.tag->size % word_bits != 0) // a structure fills whole words
        throw DamagedInput();
    const auto [entry, is_new] = shapes_.try_emplace(symbol.tag);
    Shape& shape = entry->second;
    if (!is_new) {
        if (!shape.complete) // the structure contains itself
            throw DamagedInput();
        return &shape;
    }

    for (const Symbol* next = symbol.tag->next; next && is_member(next->sclass);
         next = next->next) {
        const Member member{next, shape.scalars, shape.scalars + scalars_of(*next)};
        shape.members.push_back(member);
        if (holds_floating(*next))
            shape.floating_members.push_back(member);
        shape.scalars = member.end;
        if (symbol.tag->sclass == StorageClass::C_UNTAG)
            break;
    }
    shape.complete = true;
    return &shape;
}

std::int64_t Layout::scalars_of(const Symbol& symbol) {
    const Shape* shape = shape_of(symbol);
    return limited_product(item_count(symbol), shape ? shape->scalars : 1);
}

bool Layout::holds_floating(const Symbol& symbol) {
    const Shape* shape = shape_of(symbol);
    return shape ? !shape->floating_members.empty() : item_type(symbol).is_floating();
}

} // namespace kavrin::codegen
