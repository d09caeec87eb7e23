#include "merge/interlist.h"

#include "common/host/files.h"
#include "common/host/text.h"

#include <algorithm>
#include <map>

namespace kavrin::merge {
namespace {

constexpr std::size_t max_line_length = 200; // the assembler warns of longer lines
constexpr std::size_t rule_length = 69;

constexpr std::string_view debugging_directives[] = {".file",  ".func",     ".endfunc", ".line",
                                                     ".block", ".endblock", ".sym",     ".stag",
                                                     ".utag",  ".etag",     ".member",  ".eos"};

struct Statement {
    std::string_view name;
    std::string_view operands;
};

// kvgen writes a directive as tab, name, tab, operands.
Statement parse_statement(std::string_view line) {
    if (!line.starts_with('\t'))
        return {};
    line.remove_prefix(1);
    const std::size_t tab = line.find('\t');
    return {line.substr(0, tab), tab == line.npos ? "" : line.substr(tab + 1)};
}

std::vector<std::string> read_lines(const std::string& path) {
    const std::string bytes = read_file(path).value_or("");
    std::vector<std::string> lines;
    for (std::string_view rest = bytes; !rest.empty();) {
        std::string& line = lines.emplace_back(take_line(rest));
        std::ranges::replace_if(
            line, [](unsigned char c) { return c < ' ' && c != '\t'; }, ' ');
    }
    return lines;
}

class Interlister {
public:
    explicit Interlister(Style style) : style_(style) {}

    void add_line(std::string_view line);
    Interlisting take_result() {
        Interlisting result{.text = std::move(text_), .sources = {}};
        for (const auto& source : sources_)
            result.sources.push_back(source.first);
        return result;
    }

private:
    void select_source(std::string_view quoted_name);
    void reach(std::int64_t line);
    void show(std::int64_t first, std::int64_t last);

    Style style_;
    std::string text_;
    std::map<std::string, std::vector<std::string>> sources_;
    std::span<const std::string> source_;
    std::int64_t function_line_ = 0;
    std::int64_t furthest_line_ = 0; // that was shown for this function
    std::int64_t current_line_ = 0;
};

void Interlister::add_line(std::string_view line) {
    const auto [name, operands] = parse_statement(line);
    if (name == ".file") {
        select_source(operands);
    } else if (name == ".func") {
        function_line_ = leading_integer(operands);
        furthest_line_ = current_line_ = function_line_ - 1;
        reach(function_line_);
    } else if (name == ".line") {
        reach(function_line_ + leading_integer(operands) - 1);
    }
    if (!style_.drops_directives || std::ranges::count(debugging_directives, name) == 0)
        text_.append(line).push_back('\n');
}

void Interlister::select_source(std::string_view quoted_name) {
    const std::string path(quoted_name.size() < 2 ? ""
                                                  : quoted_name.substr(1, quoted_name.size() - 2));
    const auto [entry, is_new] = sources_.try_emplace(path);
    if (is_new)
        entry->second = read_lines(path);
    source_ = entry->second;
}

// Going forward also shows the lines on the way, which have no code of their own. Going back, as
// to the test at the end of a loop, shows that line again.
void Interlister::reach(std::int64_t line) {
    if (line != current_line_)
        show(std::min(furthest_line_ + 1, line), line);
    current_line_ = line;
    furthest_line_ = std::max(furthest_line_, line);
}

void Interlister::show(std::int64_t first, std::int64_t last) {
    if (first < 1 || last > std::ssize(source_))
        return;
    const std::string rule = style_.ruled ? ";" + std::string(rule_length, '-') + "\n" : "";
    text_ += rule;
    for (std::int64_t number = first; number <= last; ++number) {
        std::string comment = format(";%5d | %s", number, source_[number - 1]);
        comment.resize(comment.find_last_not_of(" \t", max_line_length - 1) + 1);
        text_.append(comment).push_back('\n');
    }
    text_ += rule;
}

} // namespace

Interlisting interlist(std::string_view assembly, Style style) {
    Interlister interlister(style);
    while (!assembly.empty())
        interlister.add_line(take_line(assembly));
    return interlister.take_result();
}

} // namespace kavrin::merge
