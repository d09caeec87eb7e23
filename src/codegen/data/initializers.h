// The initial value of a static object. The object itself lies in .bss; its value goes into .cinit,
// as records that the start-up code or the loader copies into place:
//
//             .word   IS1,_a          ; so many words, to this address
//             .word   1
//             .space  3
//             .word   2
//     IS1     .set    5
//
// Memory is cleared first, so a long gap only starts a new record and the tail is left out. But
// the word 0 is 1.0 on this machine: a floating element without a value is written as 0.0, and a
// long run of them as a .loop.
#pragma once

#include "codegen/data/layout.h"
#include "codegen/data/pools.h"
#include "codegen/diagnostics.h"
#include "codegen/emit/lines.h"
#include "codegen/tree/node.h"

namespace kavrin::codegen {

// Writes the records of one object, value by value.
class InitializerWriter {
public:
    // `record_counter` numbers the IS symbols of the module.
    InitializerWriter(const Symbol& object, int& record_counter, LineBuffer& lines, Pools& pools,
                      Diagnostics& diagnostics);

    void skip(std::uint32_t elements) { next_element_ += elements; }
    // Takes a simplified tree, and tells where it went.
    Element emit_init_value(const Node& value);
    // Call when the object has its final dimensions.
    void finish();

private:
    // An integer, or an address with an offset in words.
    struct Constant {
        std::string base;
        std::int32_t offset = 0;
        bool is_string = false;
    };

    std::optional<Constant> init_address_constant(const Node& value);
    std::optional<Constant> address_of(const Node& object);
    std::string data_directive(const Node& value, std::int32_t size);

    void zero_omitted_floats(std::int64_t end);
    void zero_floats(std::int64_t from, std::int64_t to);
    void zero_items(std::int64_t first, std::int64_t stride, std::int64_t count, std::int32_t bits);
    void put_zeros(Element first, std::int64_t count);
    void put(const Element& element, std::string directive);
    void emit_init_gap(std::int64_t position);
    void begin_record(std::int64_t position);
    void end_record();

    const Symbol& object_;
    int& record_counter_;
    LineBuffer& lines_;
    Pools& pools_;
    Diagnostics& diagnostics_;
    Layout layout_;
    const bool is_scalar_; // the count is 1, and needs no symbol

    std::int64_t next_element_ = 0;
    std::int64_t first_omitted_ = 0;
    // In bits from the start of the object.
    std::optional<std::int64_t> record_start_;
    std::int64_t written_end_ = 0;
};

} // namespace kavrin::codegen
