// Constants that no immediate field can hold. String literals get a label SL<n> in .const; every
// other value, and every address that code loads, gets a word of the table CONST. Equal values
// share an entry, and both pools are written in the order of first use after the last function.
#pragma once

#include "common/host/text_output.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kavrin::codegen {

class Pools {
public:
    // The n of the literal's label SL<n>.
    std::int32_t string_index(std::string_view bytes);

    // Each gives the index of a word in CONST. An integer keeps the notation of its first use.
    std::int32_t integer_index(std::int32_t value, bool as_hex);
    std::int32_t float_index(std::string_view canonical_text);
    std::int32_t address_index(std::string_view name, std::int32_t offset = 0);
    std::int32_t string_address_index(std::string_view bytes, std::int32_t offset = 0);

    void emit_constant_table(TextOutput& out, bool big_model) const;

private:
    std::int32_t const_index(const std::string& key, const std::string& directive);
    void emit_strings(TextOutput& out) const;

    std::vector<std::string> strings_;
    std::vector<std::string> constants_; // as directives
    std::unordered_map<std::string, std::int32_t> string_indexes_;
    std::unordered_map<std::string, std::int32_t> constant_indexes_;
};

} // namespace kavrin::codegen
