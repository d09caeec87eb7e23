// The routines that the module calls by name without a declaration: run-time support routines and
// implicitly declared functions. They are declared at the end of the assembly file.
#pragma once

#include "codegen/diagnostics.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kavrin::codegen {

class References {
public:
    explicit References(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

    void add_undefined_reference(std::string_view name);
    void remove_undefined_reference(std::string_view name);
    void emit_undefined_references(TextOutput& out) const;

private:
    Diagnostics& diagnostics_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::size_t> positions_;
};

} // namespace kavrin::codegen
