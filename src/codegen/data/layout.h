// Where the scalars of an object lie. An initializer counts them in storage order: every element of
// an array, every member of a structure (bit fields too), and the first member of a union.
#pragma once

#include "codegen/input/symbol.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace kavrin::codegen {

struct Element {
    std::int64_t position; // in bits from the start of the object
    std::int32_t size;     // in bits
    std::int64_t index;    // within the array that holds it; 0 if none does
};

// Made for one initializer. Throws DamagedInput for an object that cannot exist.
class Layout {
public:
    explicit Layout(const Symbol& object) : object_(object) {}

    std::int64_t element_count() { return scalars_of(object_); }
    Element element(std::int64_t number);

    // Visits the floating scalars in [from, to) in ascending order, those of one array together.
    // Two or more whole structures in a row, elements of one array, go to `visit_items` instead:
    // they begin with scalar `first`, and each has `stride` scalars and `bits` bits.
    using RunVisitor = std::function<void(std::int64_t first, std::int64_t count)>;
    using ItemsVisitor = std::function<void(std::int64_t first, std::int64_t stride,
                                            std::int64_t count, std::int32_t bits)>;
    void for_each_floating_run(std::int64_t from, std::int64_t to, const RunVisitor& visit,
                               const ItemsVisitor& visit_items);

private:
    struct Member {
        const Symbol* symbol;
        std::int64_t first; // the number of its first scalar within the structure
        std::int64_t end;
    };
    struct Shape {
        std::vector<Member> members;
        std::vector<Member> floating_members; // those that hold a floating scalar
        std::int64_t scalars = 0;
        bool complete = false;
    };

    const Shape* shape_of(const Symbol& symbol); // null for a scalar, or an array of scalars
    std::int64_t scalars_of(const Symbol& symbol);
    bool holds_floating(const Symbol& symbol);
    void visit_floating(const Symbol& symbol, std::int64_t base, std::int64_t from, std::int64_t to,
                        const RunVisitor& visit, const ItemsVisitor& visit_items);

    const Symbol& object_;
    std::unordered_map<const Symbol*, Shape> shapes_; // by tag
};

} // namespace kavrin::codegen
