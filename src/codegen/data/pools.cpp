#include "codegen/data/pools.h"

#include "codegen/emit/box.h"

namespace kavrin::codegen {
namespace {

constexpr std::string_view const_section = "\t.sect\t\".const\"\n";

bool can_be_quoted(char byte) {
    return byte >= ' ' && byte <= '~' && byte != '"';
}

// .byte "say ",34,"hello",34,10,0
std::string byte_directives(std::string_view bytes) {
    constexpr std::size_t last_column = 60;
    std::string out = "\t.byte\t";
    std::size_t line_start = out.size();
    const auto line_is_full = [&] { return out.size() - line_start >= last_column; };

    for (std::size_t next = 0; next < bytes.size();) {
        if (can_be_quoted(bytes[next])) {
            out += '"';
            do {
                out += bytes[next++];
            } while (!line_is_full() && next < bytes.size() && can_be_quoted(bytes[next]));
            out += '"';
        } else {
            out += std::to_string(static_cast<unsigned char>(bytes[next++]));
        }
        if (next == bytes.size())
            break;
        if (line_is_full()) {
            out += "\n\t.byte\t";
            line_start = out.size();
        } else {
            out += ',';
        }
    }
    return out + '\n';
}

} // namespace

std::int32_t Pools::string_index(std::string_view bytes) {
    const auto [entry, is_new] =
        string_indexes_.try_emplace(std::string(bytes), static_cast<std::int32_t>(strings_.size()));
    if (is_new)
        strings_.emplace_back(bytes);
    return entry->second;
}

std::int32_t Pools::integer_index(std::int32_t value, bool as_hex) {
    const std::string decimal = format("\t.word \t%d", value);
    return const_index(decimal, as_hex ? format("\t.word \t0%xh", static_cast<std::uint32_t>(value))
                                       : decimal);
}

std::int32_t Pools::float_index(std::string_view canonical_text) {
    const std::string directive = format("\t.float\t%s", canonical_text);
    return const_index(directive, directive);
}

std::int32_t Pools::address_index(std::string_view name, std::int32_t offset) {
    std::string directive = format("\t.word \t%s", name);
    if (offset != 0)
        directive += format("+%d", offset);
    return const_index(directive, directive);
}

std::int32_t Pools::string_address_index(std::string_view bytes, std::int32_t offset) {
    return address_index(format("SL%d", string_index(bytes)), offset);
}

std::int32_t Pools::const_index(const std::string& key, const std::string& directive) {
    const auto [entry, is_new] =
        constant_indexes_.try_emplace(key, static_cast<std::int32_t>(constants_.size()));
    if (is_new)
        constants_.push_back(directive);
    return entry->second;
}

void Pools::emit_strings(TextOutput& out) const {
    if (strings_.empty())
        return;
    write_closed_box(out, "DEFINE STRINGS");
    out.write(const_section);
    for (std::size_t i = 0; i < strings_.size(); ++i) {
        out.print("SL%d:%s", i, byte_directives(strings_[i]));
    }
}

void Pools::emit_constant_table(TextOutput& out, bool big_model) const {
    emit_strings(out);
    if (constants_.empty())
        return;

    write_closed_box(out, "DEFINE CONSTANTS");
    if (big_model) {
        if (strings_.empty())
            out.write(const_section);
        out.write("CONST:\n");
    } else {
        // The small model never changes the data page, so the table lies among the variables.
        out.print("\t.bss\tCONST,%d\n", constants_.size());
        out.print("\t.sect\t\".cinit\"\n\t.word\t%d,CONST\n", constants_.size());
    }
    for (std::size_t i = 0; i < constants_.size(); ++i) {
        out.print("%-25s;%d\n", constants_[i], i);
    }
}

} // namespace kavrin::codegen
