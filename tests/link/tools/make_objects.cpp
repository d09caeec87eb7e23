// make-objects [STATEMENT ...]: writes the object files that the statements describe, or without
// any, those that standard input describes. Tests use it for what no assembly source gives: every
// relocation type, the other byte order, odd symbol tables. It has its own idea of the format, so
// as to be a check on the programs'.
//
// Statements end at ';' or a line end. Numbers are hexadecimal, relocation types octal, and each
// must fit its field.
//
//     object FILE [flags N] [reversed]       it starts with an empty .text, .data and .bss
//     section NAME [flags N] [at N] [size N] [words N ...]
//     reloc ADDRESS TYPE SYMBOL [EXTRA]      SYMBOL is a name, an index, or - for this section
//     line SYMBOL | line ADDRESS NUMBER
//     symbol NAME VALUE SECTION CLASS [TYPE] SECTION is a name, a number, abs, debug or undefined
//     aux N ...                              32-bit fields; N/N is two 16-bit fields
//     define NAME VALUE SECTION              a C_EXT symbol
//     refer NAME ...                         undefined ones
#include "common/host/byte_order.h"
#include "common/host/files.h"
#include "common/host/program.h"
#include "common/host/text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace kavrin {
namespace {

using Words = std::vector<std::string_view>;

// A word that is no number of that base, or does not fit its field, is a mistake in the test.
template <class Field = std::uint32_t>
Field number(std::string_view text, int base = 16) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value, base);
    if (error != std::errc() || end != text.end() || value > std::numeric_limits<Field>::max())
        throw std::invalid_argument(format("%s is no %d-bit number", text, 8 * sizeof(Field)));
    return static_cast<Field>(value);
}

// The number behind `key`.
template <class Field = std::uint32_t>
Field property(const Words& words, std::string_view key, Field otherwise) {
    const auto found = std::find(words.begin(), words.end(), key);
    return found == words.end() ? otherwise : number<Field>(found[1]);
}

struct Section {
    std::string_view name;
    Words description;
    std::vector<Words> relocs;
    std::vector<Words> lines;
};

struct Object {
    Words description;
    std::vector<Section> sections{{".text"}, {".data"}, {".bss"}};
    std::size_t current = 0;
    std::vector<Words> entries; // symbol and aux statements

    std::size_t section_index(std::string_view name) const {
        const auto is_it = [&](const Section& section) { return section.name == name; };
        return std::find_if(sections.begin(), sections.end(), is_it) - sections.begin();
    }

    std::uint32_t section_number(std::string_view name) const {
        if (name == "undefined" || name == "abs" || name == "debug")
            return name == "undefined" ? 0 : name == "abs" ? -1 : -2;
        return is_digit(name[0]) ? number<std::uint16_t>(name) : section_index(name) + 1;
    }

    std::uint32_t symbol_index(std::string_view name) const {
        if (name == "-" || is_digit(name[0]))
            return name == "-" ? 0xFFFF : number<std::uint16_t>(name);
        const auto is_it = [&](const Words& entry) {
            return entry[0] == "symbol" && entry[1] == name;
        };
        return std::find_if(entries.begin(), entries.end(), is_it) - entries.begin();
    }
};

void add_statement(Object& object, const Words& words) {
    const std::string_view verb = words[0];
    if (verb == "section") {
        object.current = object.section_index(words[1]);
        if (object.current == object.sections.size())
            object.sections.push_back({words[1]});
        object.sections[object.current].description = words;
    } else if (verb == "reloc") {
        object.sections[object.current].relocs.push_back(words);
    } else if (verb == "line") {
        object.sections[object.current].lines.push_back(words);
    } else if (verb == "define") {
        object.entries.push_back({"symbol", words[1], words[2], words[3], "2"});
    } else if (verb == "refer") {
        for (std::size_t i = 1; i < words.size(); ++i)
            object.entries.push_back({"symbol", words[i], "0", "undefined", "2"});
    } else {
        object.entries.push_back(words);
    }
}

class Encoder {
public:
    explicit Encoder(const Object& object)
        : object_(object), flags_(property<std::uint16_t>(object.description, "flags", 0x100)),
          order_(object.description.back() == "reversed" ? ByteOrder::big : ByteOrder::little) {}

    std::string encode() {
        for (const Section& section : object_.sections)
            encode_section(section);
        const std::uint32_t symbols_at = position();
        for (std::size_t i = 0; i < object_.entries.size(); ++i)
            object_.entries[i][0] == "aux" ? encode_aux(object_.entries[i]) : encode_symbol(i);
        if (!strings_.empty())
            body().u32(4 + strings_.size());

        std::string file;
        ByteWriter out(file, order_);
        out.u16(0x93);
        out.u16(object_.sections.size());
        out.u32(0);
        out.u32(symbols_at);
        out.u32(object_.entries.size());
        out.u16(0);
        out.u16(flags_);
        return file + headers_ + body_ + strings_;
    }

private:
    ByteWriter body() { return ByteWriter(body_, order_); }
    std::uint32_t position() const { return 20 + 40 * object_.sections.size() + body_.size(); }

    void encode_section(const Section& section) {
        const Words& words = section.description;
        const std::uint32_t data_at = position();
        ByteWriter data(body_, (flags_ & 0x100) != 0 ? ByteOrder::little : ByteOrder::big);
        if (auto word = std::find(words.begin(), words.end(), "words"); word != words.end()) {
            while (++word != words.end())
                data.u32(number(*word));
        }
        const std::uint32_t relocs_at = position();
        for (const Words& reloc : section.relocs) {
            body().u32(number(reloc[1]));
            body().u16(object_.symbol_index(reloc[3]));
            body().u16(reloc.size() > 4 ? number<std::uint16_t>(reloc[4]) : 0);
            body().u16(number<std::uint16_t>(reloc[2], 8));
        }
        const std::uint32_t lines_at = position();
        for (const Words& line : section.lines) {
            body().u32(line.size() > 2 ? number(line[1]) : object_.symbol_index(line[1]));
            body().u16(line.size() > 2 ? number<std::uint16_t>(line[2]) : 0);
        }

        const std::uint32_t count = (relocs_at - data_at) / 4;
        const bool is_data = count != 0 || section.name == ".data";
        ByteWriter out(headers_, order_);
        out.padded_text(section.name, 8);
        out.u32(property(words, "at", 0));
        out.u32(property(words, "at", 0));
        out.u32(property(words, "size", count));
        out.u32(count != 0 ? data_at : 0);
        out.u32(section.relocs.empty() ? 0 : relocs_at);
        out.u32(section.lines.empty() ? 0 : lines_at);
        out.u16(section.relocs.size());
        out.u16(section.lines.size());
        const std::uint16_t type = section.name == ".text" ? 0x20 : is_data ? 0x40 : 0x80;
        out.u16(property(words, "flags", type));
        out.zeros(2);
    }

    void encode_symbol(std::size_t index) {
        const Words& symbol = object_.entries[index];
        if (symbol[1].size() > 8) {
            body().u32(0);
            body().u32(4 + strings_.size());
            ByteWriter(strings_).text(symbol[1]);
        } else {
            body().padded_text(symbol[1], 8);
        }
        body().u32(number(symbol[2]));
        body().u16(object_.section_number(symbol[3]));
        body().u16(symbol.size() > 5 ? number<std::uint16_t>(symbol[5]) : 0);
        body().u8(number<std::uint8_t>(symbol[4]));
        body().u8(index + 1 < object_.entries.size() && object_.entries[index + 1][0] == "aux");
    }

    void encode_aux(const Words& aux) {
        for (std::size_t i = 1; i < aux.size(); ++i) {
            const Words halves = split(aux[i], "/");
            for (const std::string_view field : halves)
                halves.size() == 1 ? body().u32(number(field))
                                   : body().u16(number<std::uint16_t>(field));
        }
        body().zeros(18 - 4 * (aux.size() - 1));
    }

    const Object& object_;
    std::uint16_t flags_;
    ByteOrder order_;
    std::string headers_;
    std::string body_;
    std::string strings_;
};

int write_objects(Arguments arguments) {
    std::string text = arguments.size() > 1 ? "" : read_file("/dev/stdin").value();
    for (const std::string& argument : arguments.subspan(1))
        text += argument + '\n';

    std::vector<Object> objects;
    for (const std::string_view statement : split(text, ";\n")) {
        const Words words = split(statement, " ");
        if (!words.empty() && words[0] == "object")
            objects.push_back({words});
        else if (!words.empty())
            add_statement(objects.at(objects.size() - 1), words);
    }
    for (const Object& object : objects) {
        if (!write_file(std::string(object.description[1]), Encoder(object).encode()))
            return exit_failure;
    }
    return exit_success;
}

int run(Arguments arguments, Console& console) {
    try {
        return write_objects(arguments);
    } catch (const std::invalid_argument& mistake) {
        console.print("make-objects: %s\n", mistake.what());
        return exit_failure;
    }
}

} // namespace
} // namespace kavrin

int main(int argc, char** argv) {
    return kavrin::run_main(argc, argv, kavrin::run);
}
