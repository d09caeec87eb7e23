/*
 * Keeps a duplicate-free list of names in a vector, with a map from each name to its index so that
 * adding and removing need no scan of the list.
 */
#include "codegen/data/references.h"

#include "codegen/emit/box.h"

namespace kavrin::codegen {
namespace {

constexpr std::size_t max_references = 200;

} // namespace

void References::add_undefined_reference(std::string_view name) {
    if (!positions_.try_emplace(std::string(name), names_.size()).second)
        return;
    if (names_.size() == max_references)
        diagnostics_.fatal_error("UNDEFINED SYMBOL TABLE OVERFLOW");
    names_.emplace_back(name);
}

void References::remove_undefined_reference(std::string_view name) {
    const auto found = positions_.find(std::string(name));
    if (found == positions_.end())
        return;
    // The last name moves into the gap, so the order of output can change: with a, b, c, removing
    // a leaves c, b, and c's position becomes 0.
    positions_.at(names_.back()) = found->second;
    names_[found->second] = names_.back();
    names_.pop_back();
    positions_.erase(found);
}

void References::emit_undefined_references(TextOutput& out) const {
    if (names_.empty())
        return;
    write_closed_box(out, "UNDEFINED REFERENCES");
    for (const std::string& name : names_)
        out.print("\t.globl\t%s\n", name);
}

} // namespace kavrin::codegen
