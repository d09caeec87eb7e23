// Structures, unions and enumerations. Offsets count bits. Every member starts a word, except that
// bit fields fill one from its lowest bit upward for as long as they fit.
#pragma once

#include "front/sema/specifiers.h"
#include "front/sema/symbol_table.h"
#include "front/write/ifile_writer.h"

#include <vector>

namespace kavrin::front {

// The keyword, as T_STRUCT, T_UNION or T_ENUM, and the name behind it, if there is one.
struct TagName {
    BasicType kind;
    const Name* name;
};

class Tags {
public:
    Tags(Context& context, SymbolTable& symbols, SymbolTrace& trace, DeclarationStack& stack,
         IfileWriter& writer)
        : context_(context), symbols_(symbols), trace_(trace), stack_(stack), writer_(writer) {}

    // Makes the tag that of the current specifiers.
    Tag& use_tag(TagName written, bool is_defining = false);

    // "struct s;", and any other declaration that has no declarator.
    void declare_tag_only();

    void begin_struct(TagName written);
    void declare_member(const Node* width);
    void end_struct();

    void begin_enum(TagName written);
    void declare_enumerator(const Name* name, const Node* value);
    void end_enum();

private:
    Tag* find_reusable(TagName written, bool is_defining);
    void begin_body(Tag& tag, Declaration::Role role);
    Tag& open_tag(Declaration::Role role);
    void end_body(Tag& tag);
    void make_bit_field(Symbol& member, const Node& width);
    void place_member(const Tag& tag, Symbol& member);
    void add_member(Tag& tag, Symbol& member);

    Context& context_;
    SymbolTable& symbols_;
    SymbolTrace& trace_;
    DeclarationStack& stack_;
    IfileWriter& writer_;
    std::vector<std::uint32_t> bits_used_; // in each structure or union that is open
    int anonymous_count_ = 0;
};

} // namespace kavrin::front
