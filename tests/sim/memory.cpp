/*
 * Finds the region that holds an address and reads, writes or decodes the word there. Program
 * stores go through write(), which guards .text and .const, and on to preset(), which also drops
 * the word's decoded form. Until that happens, fetch() decodes a word once and reuses the result.
 */
#include "sim/memory.h"

#include "common/host/format.h"
#include "sim/fault.h"

#include <algorithm>

namespace kavrin::sim {

// May move the regions, so a pointer from find_region() holds only until the next call.
void Memory::add_region(const std::string& name, std::uint32_t start, std::uint32_t size) {
    regions_.push_back({name, start, std::vector(size, poison_.word()), std::vector(size, false)});
}

const Region* Memory::find_region(std::string_view name) const {
    const auto region = std::ranges::find(regions_, name, &Region::name);
    return region == regions_.end() ? nullptr : &*region;
}

void Memory::preset(std::uint32_t address, std::uint32_t word) {
    Region& region = region_at(wrap(address));
    const std::uint32_t offset = wrap(address) - region.start;
    region.words[offset] = word;
    region.is_defined[offset] = true;
    // decoded stays empty until the first fetch from the region.
    if (!region.decoded.empty())
        region.decoded[offset].reset();
}

std::uint32_t Memory::read(std::uint32_t address) {
    const Region& region = region_at(wrap(address));
    return region.words[wrap(address) - region.start];
}

void Memory::write(std::uint32_t address, std::uint32_t word) {
    const std::string_view section = region_at(wrap(address)).name;
    if (section == ".text" || section == ".const")
        throw Fault{format("store into %s at %08x", section, wrap(address))};
    preset(address, word);
}

// Uses the address as given, without wrap(). The reference lasts until the word is next preset or
// written.
const Instruction& Memory::fetch(std::uint32_t address) {
    Region& region = region_at(address);
    const std::uint32_t offset = address - region.start;
    if (!region.is_defined[offset])
        throw Fault{"fetch of a word that was never written"};
    region.decoded.resize(region.words.size());
    std::unique_ptr<Instruction>& instruction = region.decoded[offset];
    if (!instruction)
        instruction = std::make_unique<Instruction>(decode(region.words[offset], address, model_));
    return *instruction;
}

// Where regions overlap, the first one added wins.
Region& Memory::region_at(std::uint32_t address) {
    for (Region& region : regions_)
        if (region.contains(address))
            return region;
    throw Fault{format("access to %08x, outside every section", address)};
}

} // namespace kavrin::sim
