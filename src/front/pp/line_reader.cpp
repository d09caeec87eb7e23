#include "front/pp/line_reader.h"

#include "common/host/text.h"

namespace kavrin::front {
namespace {

void append_without_trigraphs(std::string& out, std::string_view line) {
    constexpr std::string_view third_characters = "=(/)'<!>-";
    constexpr std::string_view replacements = "#[\\]^{|}~";

    while (!line.empty()) {
        const bool may_be_one = line.size() >= 3 && line.starts_with("??");
        const std::size_t which = may_be_one ? third_characters.find(line[2]) : line.npos;
        out += which != line.npos ? replacements[which] : line.front();
        line.remove_prefix(which != line.npos ? 3 : 1);
    }
}

} // namespace

bool LineReader::read_line(std::string& out, std::uint32_t& line_number) {
    if (rest_.empty())
        return false;
    while (!rest_.empty()) {
        const std::string_view line = take_line(rest_);
        ++line_number;
        if (trigraphs_)
            append_without_trigraphs(out, line);
        else
            out += line;
        if (line.empty() || out.back() != '\\')
            break;
        out.pop_back();
    }
    out += '\n';
    return true;
}

} // namespace kavrin::front
