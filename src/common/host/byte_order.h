// Binary formats are read and written field by field, in a stated byte order and within bounds.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kavrin {

enum class ByteOrder { little, big };

constexpr ByteOrder host_order =
    std::endian::native == std::endian::little ? ByteOrder::little : ByteOrder::big;

constexpr std::uint16_t reverse_bytes(std::uint16_t value) {
    return static_cast<std::uint16_t>(value << 8 | value >> 8);
}

constexpr std::uint32_t reverse_bytes(std::uint32_t value) {
    return value << 24 | (value & 0xFF00) << 8 | (value >> 8 & 0xFF00) | value >> 24;
}

// Input that is cut short or makes no sense. Each program words the message in its own way.
struct DamagedInput {};

// A cursor over bytes that throws DamagedInput rather than pass their end.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes, ByteOrder order = ByteOrder::little)
        : bytes_(bytes), order_(order) {}

    ByteOrder order() const { return order_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

    void seek(std::uint64_t position) {
        if (position > bytes_.size())
            throw DamagedInput();
        position_ = position;
    }

    std::string_view bytes(std::uint64_t count) {
        if (count > remaining())
            throw DamagedInput();
        position_ += count;
        return {bytes_.data() + position_ - count, count};
    }

    // Bytes up to a NUL, which is passed over.
    std::string_view text() {
        const std::string_view text = bytes(bytes_.substr(position_).find('\0'));
        ++position_;
        return text;
    }

    // A field of `width` bytes, padded with NULs.
    std::string_view padded_text(std::size_t width) {
        const std::string_view field = bytes(width);
        return field.substr(0, field.find('\0'));
    }

    std::uint8_t u8() { return bytes(1)[0]; }
    std::uint16_t u16() { return field<std::uint16_t>(); }
    std::uint32_t u32() { return field<std::uint32_t>(); }

private:
    template <class T>
    T field() {
        T value;
        std::memcpy(&value, bytes(sizeof value).data(), sizeof value);
        return order_ == host_order ? value : reverse_bytes(value);
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
    ByteOrder order_;
};

// Appends fields to a string. A value wider than its field loses its high bits.
class ByteWriter {
public:
    explicit ByteWriter(std::string& out, ByteOrder order = ByteOrder::little)
        : out_(out), order_(order) {}

    void bytes(std::string_view bytes) { out_ += bytes; }
    void zeros(std::size_t count) { out_.append(count, '\0'); }

    void text(std::string_view text) {
        bytes(text);
        u8(0);
    }

    void padded_text(std::string_view text, std::size_t width) {
        text = text.substr(0, width);
        bytes(text);
        zeros(width - text.size());
    }

    void u8(std::uint8_t value) { out_ += static_cast<char>(value); }
    void u16(std::uint16_t value) { field(value); }
    void u32(std::uint32_t value) { field(value); }

private:
    template <class T>
    void field(T value) {
        if (order_ != host_order)
            value = reverse_bytes(value);
        out_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    std::string& out_;
    ByteOrder order_;
};

} // namespace kavrin
