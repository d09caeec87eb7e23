// Symbols. There is one for each object, however many records declare it, so two NAMEs mean the
// same variable exactly when their pointers are equal. What a phase wants to remember about symbols
// goes into a SymbolMap of its own.
#pragma once

#include "common/ifile/records.h"
#include "opt/ir/types.h"
#include "opt/target/registers.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kavrin::opt {

inline constexpr int file_level = 0;
inline constexpr int parameter_level = 1;
inline constexpr int body_level = 2; // every nested block is flattened into the body

inline constexpr int no_candidate = -1;
inline constexpr int unnumbered = -1;

struct Symbol {
    std::string_view name; // with a leading '_' if it comes from the source
    Type stype;
    Type otype; // as declared, before map_type; used for aliasing
    QualifierWord squal;
    StorageClass sclass{}; // now; a `register` local counts as C_AUTO, a C_REGPARM as C_ARG
    StorageClass oclass{}; // as read
    Flags<ifile::SymbolFlag> sflags;

    std::int32_t size = 0;  // in bits
    std::int32_t value = 0; // a member's offset, an enumerator's value
    Symbol* tag = nullptr;  // of its structure, union or enumeration type
    std::span<const std::uint32_t> dims;

    // How the output refers to it. A tag known only by name has -1 for both.
    int level = file_level;
    int seq = unnumbered; // in a function's body, until its record is written

    std::optional<Register> reg; // of a C_REG or C_REGPARM, once one has been chosen
    int cand = no_candidate;     // its member number in the live sets, as last analysed
    bool aliased = true;         // a pointer may reach it, as last analysed

    bool is_candidate() const { return cand != no_candidate; }
    bool is_auto() const { return sclass == StorageClass::C_AUTO; }

    // Of the object itself, not of what it points to or of its elements. Const excludes volatile.
    Qualifiers qualifiers() const { return squal.outermost(stype); }
    void set_qualifiers(Qualifiers own) { squal = squal.with_outermost(stype, own); }
    bool is_volatile() const { return qualifiers().has(Qualifier::is_volatile); }
    bool is_const() const { return qualifiers() == Qualifier::is_const; }

    void clear_const() {
        set_qualifiers(is_volatile() ? Qualifiers(Qualifier::is_volatile) : Qualifiers());
    }

    // Whether it lives at a fixed address.
    bool is_static_storage() const {
        return sclass == StorageClass::C_EXT || sclass == StorageClass::C_EXTREF ||
               sclass == StorageClass::C_STAT || sclass == StorageClass::C_USTATIC;
    }

    // Whether it is a variable that the allocator gave a register.
    bool in_register() const { return sclass == StorageClass::C_REG && reg; }
    bool shares_register(const Symbol& other) const {
        return in_register() && other.in_register() && reg == other.reg;
    }

    bool is_user_variable() const { return name.starts_with('_'); }
    std::string_view c_name() const { return name.substr(is_user_variable() ? 1 : 0); }
};

// The bits of a value of the symbol's type; for an array, of one element.
std::int32_t symbol_bits(const Symbol& symbol);

// The order of these lists decides candidate numbers and with them registers and frame offsets.
using SymbolList = std::deque<Symbol*>;

// For looking up only: their order differs from run to run.
using SymbolSet = std::unordered_set<const Symbol*>;
template <class T>
using SymbolMap = std::unordered_map<const Symbol*, T>;

} // namespace kavrin::opt
