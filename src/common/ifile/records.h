// The intermediate file, which carries a translation unit from pass to pass.
//
// It is a stream of tagged records. A statement record, and the record of an initialized symbol,
// is followed by trees: one entry for each node, in prefix order. No record or entry crosses a
// boundary of 4096 bytes; the rest of a block is padded instead. docs/file-formats.md has the
// layout byte by byte.
//
// The texts in these structures are views: into the file when read, the caller's when written.
#pragma once

#include "common/host/flags.h"
#include "common/ifile/operators.h"
#include "common/target/storage_class.h"
#include "common/target/type_word.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrin::ifile {

constexpr std::size_t block_size = 4096;
constexpr std::string_view signature{"\x08\xFF M61 C7\xFF\0", 11};

// Passes walk trees by recursion (see run_on_deep_stack), so no file holds a deeper one.
constexpr std::size_t max_tree_depth = 250'000;

enum class Tag : std::uint8_t {
    source_file = '~',
    comment = '/',
    scope = '%',
    symbol = '#',
    init_symbol = '?',
    assembly = '$',
    label = '*',
    case_label = '+',
    statement = '.',
    live_registers = '!',
    leaf = '@',
    IF_EOB = 0xFE,
    IF_EOF = 0xFF,
};

// A symbol by position: the nesting level of its scope (0 the file, 1 the parameters, 2 the body),
// and how many symbol records, labels apart, preceded it there.
struct SymbolRef {
    int level = -1;
    int index = -1;

    constexpr bool is_none() const { return level < 0; }
};

struct SourceFileRecord {
    std::string_view name; // with its double quotes
};

struct CommentRecord {
    std::string_view text;
};

enum class ScopeKind : std::uint8_t {
    BF = 1, // begin of a function; its parameters follow
    EF,     // end of the function
    BB,     // begin of a block that declares something
    EB,     // end of that block
    EA,     // end of the parameters
    EL,     // end of a block's declarations
};

struct ScopeRecord {
    ScopeKind kind; // any byte, when read
    std::uint16_t line;
};

enum class SymbolFlag : std::uint8_t { is_inline = 4, is_static_inline = 8 };

// The value of a C_REG symbol is this plus the number of the register that the optimizer chose, or
// 0, which leaves the choice to the code generator.
constexpr std::int32_t register_value_base = 1000;

struct SymbolRecord {
    std::string_view name;
    std::uint32_t size = 0; // in bits
    std::int32_t value = 0;
    StorageClass sclass = StorageClass::C_NULL;
    Flags<SymbolFlag> scqual;
    TypeWord stype;
    QualifierWord squal;
    SymbolRef tag;
    std::string_view tag_name; // only where stype.has_tag()
    std::span<const std::uint32_t> dims;
    bool is_initialized = false; // trees follow, up to an ENDINIT
};

struct AsmRecord {
    std::string_view text;
};

struct LabelRecord {
    std::uint16_t number;
    bool is_case = false;
};

// One tree follows.
struct StatementRecord {
    std::uint16_t line;
    std::uint16_t relative_line;
};

struct LiveRegistersRecord {
    std::uint32_t low;
    std::uint32_t high;
};

// The function makes no call.
struct LeafRecord {
    static constexpr std::uint8_t attribute = 'L';
};

struct EndOfFile {};

// A byte that begins no record. Reading can go on behind it.
struct BadRecord {
    std::uint8_t tag;
};

using Record =
    std::variant<SourceFileRecord, CommentRecord, ScopeRecord, SymbolRecord, AsmRecord, LabelRecord,
                 StatementRecord, LiveRegistersRecord, LeafRecord, EndOfFile, BadRecord>;

// One node of a tree. The operator's Payload says which of the other fields it has.
struct NodeEntry {
    Op op = Op::NOP;
    TypeWord type;
    Qualifiers qual;
    std::uint8_t stack_arg_count = 0;
    std::uint16_t case_count = 0;
    std::int32_t value = 0;  // LABEL, ICON, SKIP; the range of SWITCH
    std::uint32_t nsize = 0; // in bits
    SymbolRef symbol;        // of a NAME; the structure's tag for STASG, STARG and the calls
    std::string_view text;   // SCON with its final NUL; FCON; the callee of XCALL and UXCALL
    std::span<const std::uint32_t> dims;
};

// Follows a run of entries in prefix order, to know how deep the next one lies.
class TreeDepth {
public:
    // False when the entry lies deeper than max_tree_depth.
    bool enter(Op op) {
        const std::uint32_t depth = next_;
        const int children = info(op).children;
        if (children == 2)
            right_children_.push_back(depth + 1);
        next_ = children > 0 ? depth + 1 : after_leaf();
        return depth <= max_tree_depth;
    }

    void reset() {
        right_children_.clear();
        next_ = root_depth;
    }

private:
    static constexpr std::uint32_t root_depth = 1;

    std::uint32_t after_leaf() {
        if (right_children_.empty())
            return root_depth;
        const std::uint32_t depth = right_children_.back();
        right_children_.pop_back();
        return depth;
    }

    std::uint32_t next_ = root_depth;
    std::vector<std::uint32_t> right_children_; // the depths of those that are still to come
};

} // namespace kavrin::ifile
