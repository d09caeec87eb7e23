#include "rom/output/format_writers.h"

#include "common/host/text.h"

namespace kavrin::rom {
namespace {

constexpr std::uint32_t low_half(std::uint32_t value) {
    return value & 0xFFFF;
}
constexpr std::uint32_t high_half(std::uint32_t value) {
    return value >> 16;
}

// Of the low four bits.
constexpr char hex_digit(std::size_t value) {
    return "0123456789ABCDEF"[value & 0xF];
}

constexpr unsigned value_of_hex_digit(char digit) {
    return digit - (is_digit(digit) ? '0' : 'A' - 10);
}

void set_two_digits(std::string& line, std::size_t position, std::size_t value) {
    line[position] = hex_digit(value >> 4);
    line[position + 1] = hex_digit(value);
}

std::uint8_t sum_of_bytes(std::string_view digits, std::size_t first) {
    unsigned sum = 0;
    for (std::size_t i = first; i + 1 < digits.size(); i += 2)
        sum += value_of_hex_digit(digits[i]) * 16 + value_of_hex_digit(digits[i + 1]);
    return sum;
}

// A format whose every line begins with its address. A line of `line_limit` characters is full.
class AddressedWriter : public FormatWriter {
public:
    AddressedWriter(TextOutput& out, std::size_t line_limit)
        : FormatWriter(out), line_limit_(line_limit) {}

    void jump_to(std::uint32_t address) override {
        end_line();
        begin_line(address);
    }

    void put_data(std::uint32_t address, Bytes bytes) override {
        if (line_.empty() || line_.size() >= line_limit_)
            jump_to(address);
        put_digits(bytes);
    }

protected:
    virtual void begin_line(std::uint32_t address) = 0;

private:
    std::size_t line_limit_;
};

// ADDR:00000100: DATA:12 34 :END:
class DebugWriter final : public AddressedWriter {
public:
    explicit DebugWriter(TextOutput& out) : AddressedWriter(out, line_limit) {
        out.write("*** FILE HEADER ***\n");
    }

    void put_data(std::uint32_t address, Bytes bytes) override {
        AddressedWriter::put_data(address, bytes);
        line_ += ' ';
    }

private:
    static constexpr std::size_t line_limit = 68;

    void begin_line(std::uint32_t address) override {
        format_to(line_, "ADDR:%08lx: DATA:", address);
    }
    void complete_line() override { line_ += ":END:"; }
    void write_footer() override { out_.write("*** FILE FOOTER ***\n"); }
};

// ':', count, 16-bit address, type, data, checksum. A type-04 record sets the upper address bits.
class IntelWriter final : public AddressedWriter {
public:
    explicit IntelWriter(TextOutput& out) : AddressedWriter(out, line_limit) {}

    void put_data(std::uint32_t address, Bytes bytes) override {
        if (high_half(address) != segment_)
            jump_to(address);
        AddressedWriter::put_data(address, bytes);
    }

private:
    static constexpr std::size_t line_limit = 73;
    static constexpr std::size_t count_position = 1;
    static constexpr std::size_t header_length = 9;

    void begin_line(std::uint32_t address) override {
        if (high_half(address) != segment_) {
            segment_ = high_half(address);
            format_to(line_, ":02000004%04lX", segment_);
            end_line();
        }
        format_to(line_, ":00%04lX00", low_half(address));
    }

    void complete_line() override {
        set_two_digits(line_, count_position, (line_.size() - header_length) / 2);
        const std::uint8_t checksum = -sum_of_bytes(line_, count_position);
        put_digits({&checksum, 1});
    }

    void write_footer() override { out_.write(":00000001FF\n"); }

    std::uint32_t segment_ = 0;
};

// "S1", count, 16-bit address, data, checksum
class MotorolaWriter final : public AddressedWriter {
public:
    explicit MotorolaWriter(TextOutput& out) : AddressedWriter(out, line_limit) {
        out.write("S00600004844521B\n");
    }

private:
    static constexpr std::size_t line_limit = 69;
    static constexpr std::size_t count_position = 2;

    void begin_line(std::uint32_t address) override {
        format_to(line_, "S100%04lX", low_half(address));
    }

    void complete_line() override {
        set_two_digits(line_, count_position, (line_.size() - count_position) / 2);
        const std::uint8_t checksum = ~sum_of_bytes(line_, count_position);
        put_digits({&checksum, 1});
    }

    void write_footer() override { out_.write("S9030000FC\n"); }
};

// '%', length, type, checksum, '8', 32-bit address, data. The checksum adds digits, not bytes.
class TektronixWriter final : public AddressedWriter {
public:
    TektronixWriter(TextOutput& out, std::uint32_t entry_point)
        : AddressedWriter(out, line_limit), entry_point_(entry_point) {}

private:
    static constexpr std::size_t line_limit = 79;
    static constexpr std::size_t length_position = 1;
    static constexpr std::size_t checksum_position = 4;

    void begin_line(std::uint32_t address) override { format_to(line_, "%%006008%08lX", address); }

    void complete_line() override {
        set_two_digits(line_, length_position, line_.size() - length_position);
        std::size_t sum = 0;
        for (const char digit : std::string_view(line_).substr(length_position))
            sum += digit_value(digit);
        set_two_digits(line_, checksum_position, sum);
    }

    void write_footer() override {
        format_to(line_, "%%0E8008%08lX", entry_point_);
        end_line();
    }

    std::uint32_t entry_point_;
};

// Tagged fields: 'K' the program, '9' an address, 'B' 16 bits, '*' 8 bits, '7' the checksum.
class TaggedWriter final : public FormatWriter {
public:
    explicit TaggedWriter(TextOutput& out) : FormatWriter(out) {
        format_to(line_, "K0000%s", program);
    }

    void jump_to(std::uint32_t address) override {
        end_line_from(line_limit);
        format_to(line_, "9%04lX", low_half(address));
        has_address_ = true;
    }

    void put_data(std::uint32_t address, Bytes bytes) override {
        if (!has_address_)
            jump_to(address);
        while (!bytes.empty()) {
            const std::size_t count = bytes.size() > 1 ? 2 : 1;
            end_line_from(line_limit);
            line_ += count == 2 ? 'B' : '*';
            put_digits(bytes.first(count));
            bytes = bytes.subspan(count);
        }
    }

private:
    static constexpr std::string_view program = "COFFTOQR";
    static constexpr std::size_t line_limit = 62;

    void complete_line() override {
        line_ += '7';
        std::uint32_t sum = 0;
        for (const char c : line_)
            sum += c;
        line_ = format("%-72s%s", format("%s%04XF", line_, low_half(0 - sum)), program);
    }

    void write_footer() override { out_.write(":\n"); }

    bool has_address_ = false;
};

// Bytes between STX and ETX, with a "$A" line at each jump.
class AsciiHexWriter final : public FormatWriter {
public:
    explicit AsciiHexWriter(TextOutput& out) : FormatWriter(out) { out.write("\x02\n"); }

    void jump_to(std::uint32_t address) override {
        end_line();
        out_.print("$A%04lx,\n", address);
    }

    void put_data(std::uint32_t /*address*/, Bytes bytes) override {
        for (const std::uint8_t& byte : bytes) {
            end_line_from(line_limit);
            put_digits({&byte, 1});
            line_ += ' ';
        }
    }

private:
    static constexpr std::size_t line_limit = 72;

    void complete_line() override {}
    void write_footer() override { out_.write('\x03'); }
};

} // namespace

void FormatWriter::end_line() {
    if (line_.empty())
        return;
    complete_line();
    out_.write(line_ += '\n');
    line_.clear();
}

void FormatWriter::end_file() {
    end_line();
    write_footer();
}

void FormatWriter::end_line_from(std::size_t limit) {
    if (line_.size() >= limit)
        end_line();
}

void FormatWriter::put_digits(Bytes bytes) {
    for (const std::uint8_t byte : bytes) {
        const char digits[] = {hex_digit(byte >> 4), hex_digit(byte)};
        line_.append(digits, sizeof digits);
    }
}

std::unique_ptr<FormatWriter> make_writer(RomFormat format, TextOutput& out,
                                          std::uint32_t entry_point) {
    switch (format) {
    case RomFormat::debug: return std::make_unique<DebugWriter>(out);
    case RomFormat::intel: return std::make_unique<IntelWriter>(out);
    case RomFormat::motorola: return std::make_unique<MotorolaWriter>(out);
    case RomFormat::tagged: return std::make_unique<TaggedWriter>(out);
    case RomFormat::ascii_hex: return std::make_unique<AsciiHexWriter>(out);
    case RomFormat::tektronix: break;
    }
    return std::make_unique<TektronixWriter>(out, entry_point);
}

} // namespace kavrin::rom
