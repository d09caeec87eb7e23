// The symbols of the module, register names among them. Pass 1 enters a name where it is defined or
// declared; pass 2 enters the names that are only used, and notes each use.
#pragma once

#include "asm/module/value.h"
#include "asm/source/input_stack.h"
#include "asm/source/names.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kavrin::assembler {

struct Structure;

struct StructMember {
    std::uint32_t offset = 0;
    const Structure* members = nullptr; // of the member's own tag
    bool defined_this_pass = false;
};

struct Structure {
    NameMap<StructMember> members;
    std::uint32_t first_offset = 0;
};

struct Occurrence {
    char file_letter;
    std::uint32_t line;
    bool defines;
};

enum class SymbolKind : std::uint8_t { undefined, defined, cpu_register };

struct Symbol {
    std::string name;
    Value value;
    SymbolKind kind = SymbolKind::undefined;
    bool global = false;
    bool defined_this_pass = false;
    bool referenced = false;
    bool is_structure = false; // its value is the structure's end offset

    bool has_entry = false;                   // in the object file's symbol table
    std::optional<std::uint32_t> entry_index; // unless the entry is one of those that come last

    Symbol* equated = nullptr;    // the external or .label symbol that .set made it an alias of
    Structure* members = nullptr; // of the structure it names or is tagged with
    std::vector<Occurrence> occurrences;

    bool is_defined() const { return kind == SymbolKind::defined; }
    bool is_undefined() const { return kind == SymbolKind::undefined; }
};

// Only a reference makes an undefined symbol part of the object file.
enum class Use : std::uint8_t { definition, declaration, reference };

class SymbolTable {
public:
    explicit SymbolTable(LetterCase letter_case)
        : letter_case_(letter_case), symbols_(letter_case) {}

    void start_pass2();

    // From now on, uses are recorded for the cross-reference.
    void record_occurrences() { recording_ = true; }
    void set_position(const SourcePosition& position) { position_ = position; }

    // Leaves no trace.
    Symbol* find(std::string_view name) { return symbols_.find(name); }

    // A new name becomes an undefined symbol.
    Symbol& enter(std::string_view name, Use use);

    // Null when pass 1 does not know the name yet.
    Symbol* reference(std::string_view name) {
        return in_pass2_ ? &enter(name, Use::reference) : find(name);
    }

    Structure& make_structure();

    // The order of the object file: by hash slot, and within a slot the newest first.
    std::vector<Symbol*> in_hash_order(bool (*wanted)(const Symbol&)) const;
    std::vector<Symbol*> in_name_order() const;

private:
    LetterCase letter_case_;
    NameMap<Symbol> symbols_;
    std::vector<Symbol*> in_order_of_entry_;
    std::deque<Structure> structures_;
    bool in_pass2_ = false;
    bool recording_ = false;
    SourcePosition position_;
};

} // namespace kavrin::assembler
