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

    void indent(int steps) { depth_ += steps; }

private:
    void begin_line(std::string_view message);

    const Context& context_;
    int depth_ = 0;
};

} // namespace kavrin::front
