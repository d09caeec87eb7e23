// The six output formats. A writer builds one record at a time in a line, and writes it out when it
// is full or the data break off.
#pragma once

#include "common/host/text_output.h"
#include "rom/settings.h"

#include <memory>
#include <span>

namespace kavrin::rom {

class FormatWriter {
public:
    using Bytes = std::span<const std::uint8_t>;

    explicit FormatWriter(TextOutput& out) : out_(out) {}
    FormatWriter(const FormatWriter&) = delete;
    FormatWriter& operator=(const FormatWriter&) = delete;
    virtual ~FormatWriter() = default;

    // The next data do not follow on from the last.
    virtual void jump_to(std::uint32_t address) = 0;

    // One device word, the most significant byte first.
    virtual void put_data(std::uint32_t address, Bytes bytes) = 0;

    void end_line();
    void end_file();

protected:
    virtual void complete_line() = 0;
    virtual void write_footer() = 0;

    void end_line_from(std::size_t limit);
    void put_digits(Bytes bytes);

    TextOutput& out_;
    std::string line_;
};

// Writes the file's header at once.
std::unique_ptr<FormatWriter> make_writer(RomFormat format, TextOutput& out,
                                          std::uint32_t entry_point);

} // namespace kavrin::rom
