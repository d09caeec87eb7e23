// The --s trace, which follows lookups and declarations, indented by how deeply they are nested:
//
//       12|    count   DECLARE @1:     C_AUTO          auto int count
#pragma once

#include "front/model/symbol.h"

#include <string>
#include <string_view>

namespace kavrin::front {

// Padded, to line up.
std::string sclass_name(StorageClass sclass);

// Which of 211 hash chains the symbol's name belongs to, or -1 for a member, which is in no table.
// Tentative definitions get their storage in the order of this number too.
int hash_chain(const Symbol& symbol);

class SymbolTrace {
public:
    explicit SymbolTrace(const Context& context) : context_(context) {}

    bool is_on() const { return context_.options.trace_symbols; }

    // Begins a line.
    template <class... Args>
    void print(Format<Args...> text, const Args&... args) {
        if (is_on())
            begin_line(format<Args...>(text, args...));
    }

    // Goes on with a line that `print` left open.
    template <class... Args>
    void append(Format<Args...> text, const Args&... args) {
        if (is_on())
            context_.console.print<Args...>(text, args...);
    }

    // "name  EVENT @level:  class  declaration"
    void print_declaration(std::string_view event, const Symbol& symbol);

    // One entry of the table, as its scope ends; `link` is the entry that it hides, at
    // [level,index]:
    //
    //   x: class=C_AUTO    len=1 scope=3 index=0 hash=120 offset=0 link=[2,0]
    void trace_symbol(const Symbol& symbol);

    void indent(int steps) { depth_ += steps; }

private:
    void begin_line(std::string_view message);

    const Context& context_;
    int depth_ = 0;
};

} // namespace kavrin::front
