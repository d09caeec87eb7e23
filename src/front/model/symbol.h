// Whatever has been declared: objects, functions, typedefs, tags, members, enumerators and labels.
// Symbols last as long as the run, so trees and types may point at them freely.
#pragma once

#include "common/ifile/records.h"
#include "front/model/type.h"

#include <string_view>
#include <vector>

namespace kavrin::front {

// The levels of scope. Blocks and parameter lists nest further.
constexpr int file_level = 0;
constexpr int parameter_level = 1;
constexpr int body_level = 2;

enum class StorageQualifier : std::uint8_t { is_near = 1, is_far = 2, is_inline = 4 };
using StorageQualifiers = Flags<StorageQualifier>;

struct Symbol {
    // The names that the compiler makes up begin with a '.'; what has no name has the empty one.
    const Name* name = nullptr;
    StorageClass sclass = StorageClass::C_NULL;
    Type type;
    StorageQualifiers scqual;
    bool is_implicit = false; // used without a declaration
    bool is_referenced = false;
    int level = file_level;
    std::int32_t value = 0; // a member's offset in bits, an enumerator's value, a label's number

    ifile::SymbolRef record;  // where it was first written, once it has been
    Symbol* hidden = nullptr; // what the name meant before
    Symbol* linked = nullptr; // the same object or function, as an outer scope declares it

    std::string_view spelling() const { return name->text; }
    bool is_named() const { return !spelling().empty() && !spelling().starts_with('.'); }
    bool is_inline() const { return scqual.has(StorageQualifier::is_inline); }
    bool is_static_inline() const { return is_inline() && sclass == StorageClass::C_STAT; }
    bool is_automatic() const {
        return sclass == StorageClass::C_AUTO || sclass == StorageClass::C_REG;
    }
};

// A structure, union or enumeration.
struct Tag : Symbol {
    bool is_defined = false; // inner scopes refer to it: it has a body, or was declared by itself
    bool has_body = false;   // set at the "{"
    std::uint32_t size = 0;  // set at the "}"
    std::vector<Symbol*> members;

    // Kept here because working them out at each use would take exponential time.
    bool has_const_member = false;
    std::uint64_t element_count = 0;
};

} // namespace kavrin::front
