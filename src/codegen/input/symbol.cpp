/*
 * Strips arrays and functions off a type and sizes what remains, so an array of structures gives
 * one structure's bits.
 */
#include "codegen/input/symbol.h"

namespace kavrin::codegen {

std::int32_t symbol_size(const Symbol& symbol) {
    if (is_tag(symbol.sclass) || symbol.sclass == StorageClass::C_FIELD)
        return static_cast<std::int32_t>(symbol.size);

    TypeWord type = symbol.stype;
    while (type.is_array() || type.is_function())
        type = type.inner();
    if (type.is_void())
        return 0;
    // A pointer to a structure takes one word, as does a structure without a known tag.
    if (type.is_derived() || !type.has_tag() || !symbol.tag)
        return word_bits;
    return static_cast<std::int32_t>(symbol.tag->size);
}

} // namespace kavrin::codegen
