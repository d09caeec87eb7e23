// Everything one run of the linker knows. The input phase fills it; each later step reads what the
// steps before it have left and adds its own results.
#pragma once

#include "common/host/program.h"
#include "link/model/input_file.h"
#include "link/model/reporter.h"
#include "link/model/section_list.h"
#include "link/model/settings.h"
#include "link/model/sources.h"
#include "link/model/statement.h"
#include "link/model/symbol_table.h"

#include <deque>
#include <vector>

namespace kavrin::link {

struct Link {
    explicit Link(Console& user) : console(user), report(user) {}

    Console& console;
    Reporter report;
    Trace trace;
    Settings settings;
    std::string start_time_text = date_text();
    Sources sources;
    SymbolTable symbols{report, trace};

    std::deque<InputFile> files;    // objects and archive members, in load order
    std::vector<MemoryArea> memory; // in ascending order of origin after check_memory
    SectionList sections;
    std::deque<Assignment> assignments; // all of them, in the order written
    std::deque<ExprNode> expr_nodes;

    const GlobalSymbol* entry = nullptr;
    std::uint64_t symbol_table_offset = 0;
};

} // namespace kavrin::link
