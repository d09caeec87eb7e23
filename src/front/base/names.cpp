/*
 * Keeps one arena-held Name for each text, found by linear probing from its hash, and numbers new
 * ones from 0.
 */
#include "front/base/names.h"

#include <utility>

namespace kavrin::front {
namespace {

// FNV-1a.
std::uint32_t hash_of(std::string_view text) {
    std::uint32_t hash = 2166136261;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619;
    return hash;
}

} // namespace

const Name* NameTable::intern(std::string_view text) {
    const std::uint32_t hash = hash_of(text);
    const Name*& slot = slot_for(text, hash);
    if (slot)
        return slot;
    const Name* name = slot = arena_.make<Name>(arena_.copy(text), count_++, hash);
    // The 513th name doubles the 1024 slots, so empty ones remain and every probe ends. Growing
    // replaces the vector, which leaves `slot` dangling; hence `name`.
    if (count_ > slots_.size() / 2)
        grow();
    return name;
}

const Name*& NameTable::slot_for(std::string_view text, std::uint32_t hash) {
    for (std::size_t i = hash;; ++i) {
        // The mask stands for a modulo, since doubling 1024 keeps the size a power of two.
        const Name*& slot = slots_[i & (slots_.size() - 1)];
        if (!slot || (slot->hash == hash && slot->text == text))
            return slot;
    }
}

void NameTable::grow() {
    for (const Name* name : std::exchange(slots_, std::vector<const Name*>(2 * slots_.size())))
        if (name)
            slot_for(name->text, name->hash) = name;
}

} // namespace kavrin::front
