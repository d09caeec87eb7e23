#include "rom/input/executable.h"

#include "common/coff/reader.h"

#include <algorithm>

namespace kavrin::rom {

Executable::Executable(std::string_view bytes) : bytes(bytes) {
    ByteReader in = coff::open(bytes);
    const coff::FileHeader header = coff::read_file_header(in);
    byte_reversed = in.order() == ByteOrder::big;
    data_big_endian = header.f_flags.has(coff::FileFlag::F_AR32W);
    if (header.f_flags.has(coff::FileFlag::F_GEN2))
        model = target::Model::m71;
    is_executable = header.f_flags.has(coff::FileFlag::F_EXEC);
    is_linked = header.f_opthdr != 0;
    if (header.f_opthdr == coff::OptionalHeader::size)
        entry_point = coff::read_optional_header(in).entry;

    sections = coff::read_section_headers(in, header);
    for (const coff::SectionHeader& section : sections)
        if (section.s_name == ".cinit" && section.s_flags.has(coff::SectionFlag::STYP_COPY))
            ram_cinit = &section;
}

std::optional<std::string_view> Executable::refusal() const {
    if (is_executable)
        return std::nullopt;
    return is_linked ? "its link failed, or was made with -r" : "an object, not yet linked";
}

std::vector<std::uint32_t> Executable::words_of(const coff::SectionHeader& section) const {
    ByteReader file(bytes);
    file.seek(section.s_scnptr);
    ByteReader in(file.bytes(std::uint64_t{section.s_size} * coff::word_bytes),
                  data_big_endian ? ByteOrder::big : ByteOrder::little);
    std::vector<std::uint32_t> words(section.s_size);
    std::ranges::generate(words, [&] { return in.u32(); });
    return words;
}

std::vector<CinitRecord> read_cinit_records(Words table) {
    constexpr std::size_t header_words = 2;
    std::vector<CinitRecord> records;
    while (table.size() > header_words && table[0] != 0) {
        const std::size_t count = std::min<std::size_t>(table[0], table.size() - header_words);
        records.push_back({table[1], table.subspan(header_words, count)});
        table = table.subspan(header_words + count);
    }
    return records;
}

} // namespace kavrin::rom
