// The labels $0 to $9. Each is known only within its block, which .newblock or a change of section
// ends. Both passes count the blocks alike, so pass 2 finds what pass 1 defined further down.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace kavrin::assembler {

class LocalLabels {
public:
    struct Label {
        std::uint32_t address;
        bool defined_in_pass2 = false;
    };

    void start_pass2() { block_ = 0; }
    void close_block() { ++block_; }

    // The first definition in a block stands.
    void define(std::uint32_t digit, std::uint32_t address) {
        labels_.insert({key(digit), {address}});
    }

    Label* find(std::uint32_t digit) {
        const auto found = labels_.find(key(digit));
        return found == labels_.end() ? nullptr : &found->second;
    }

private:
    static constexpr std::uint64_t labels_per_block = 10;

    std::uint64_t key(std::uint32_t digit) const { return block_ * labels_per_block + digit; }

    std::unordered_map<std::uint64_t, Label> labels_;
    std::uint64_t block_ = 0;
};

} // namespace kavrin::assembler
