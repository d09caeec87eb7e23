// The symbols of the file and of one function.
//
// A function's symbols start on `fn_syms` (declared) and `temp_syms` (made by a phase). sym_split
// moves them from there to the lists that the phases work on. It is called whenever a phase needs
// those lists complete, and only ever adds to them. New members of any list go to the front.
#pragma once

#include "opt/ir/symbol.h"
#include "opt/ir/zone.h"

#include <optional>
#include <string_view>
#include <unordered_map>

namespace kavrin::opt {

// The objects and functions with linkage, by name.
using Externals = std::unordered_map<std::string_view, Symbol*>;

class LocalSymbols {
public:
    LocalSymbols(Zone& zone, const Externals& file_externals)
        : zone_(zone), file_externals_(file_externals) {}

    SymbolList fn_syms;
    SymbolList temp_syms;

    SymbolList cand_list;   // automatic scalars that are not volatile: the register candidates
    SymbolList memory_syms; // other automatics, parameters and externals
    SymbolList static_syms;
    SymbolList other_syms; // tags, members, type names

    SymbolList added_syms; // externals that only an integrated body declared

    // A copy that lives as long as the function and is on no list. The name is copied too.
    Symbol* copy_symbol(const Symbol& symbol, std::string_view name);

    // A new automatic variable "<letter>$<number>"; without a number the next free one is used.
    // `size` matters only for a type that is not a scalar.
    Symbol* make_temp(char letter, std::int32_t size, Type type, std::optional<int> number = {});

    // Takes back the temporary made last, which nothing may refer to.
    void drop_last_temp() { temp_syms.pop_front(); }

    // The symbol that stands in this function for what `declaration` declares: an earlier one of
    // the file or the function, or else, from now on, `declaration` itself.
    Symbol* unify_external(Symbol* declaration);

    // The same for a declaration in another function; a copy goes to `added_syms` if need be.
    Symbol* import_external(const Symbol& declaration);

    void split();

private:
    Symbol* find_external(const Symbol& declaration) const;
    SymbolList& list_for(const Symbol& symbol);

    Zone& zone_;
    const Externals& file_externals_;
    Externals externals_;
    int temp_counter_ = 0;
};

// Whether two declarations of one name may be taken for each other.
bool same_declared_type(const Symbol& a, const Symbol& b);

} // namespace kavrin::opt
