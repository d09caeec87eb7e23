// The machine's memory is exactly the program's sections. Anything outside them is a fault, which
// is how a wild pointer or a wrong data page shows.
#pragma once

#include "sim/fault.h"
#include "sim/instruction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavrin::sim {

struct Region {
    std::string name;
    std::uint32_t start = 0;
    std::vector<std::uint32_t> words;
    std::vector<bool> is_defined;
    std::vector<std::unique_ptr<Instruction>> decoded; // filled as words are fetched

    bool contains(std::uint32_t address) const { return address - start < words.size(); }
};

// Every access throws Fault where it is not allowed.
class Memory {
public:
    Memory(Model model, Poison poison) : model_(model), poison_(poison) {}

    Model model() const { return model_; }
    const Poison& poison() const { return poison_; }

    // The part of an address that the processor puts on its bus.
    std::uint32_t wrap(std::uint32_t address) const {
        return model_ == Model::m61 ? address & 0xFFFFFF : address;
    }

    // Adds poisoned memory.
    void add_region(const std::string& name, std::uint32_t start, std::uint32_t size);
    const Region* find_region(std::string_view name) const;

    // For the loader, which may also fill what the program may only read.
    void preset(std::uint32_t address, std::uint32_t word);

    std::uint32_t read(std::uint32_t address);
    void write(std::uint32_t address, std::uint32_t word);
    const Instruction& fetch(std::uint32_t address);

private:
    Region& region_at(std::uint32_t address);

    Model model_;
    Poison poison_;
    std::vector<Region> regions_;
};

} // namespace kavrin::sim
