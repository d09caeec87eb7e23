// Somewhere to print: the console or a file. Bytes gather in a buffer that the subclass drains.
#pragma once

#include "common/host/format.h"

#include <string>
#include <string_view>

namespace kavrin {

class TextOutput {
public:
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;
    virtual ~TextOutput() = default;

    void write(std::string_view bytes) {
        buffer_ += bytes;
        flush_when_full();
    }

    void write(char byte) {
        buffer_ += byte;
        flush_when_full();
    }

    template <class... Args>
    void print(Format<Args...> format, const Args&... args) {
        kavrin::format_to<Args...>(buffer_, format, args...);
        flush_when_full();
    }

    void flush() {
        if (!buffer_.empty())
            drain(buffer_);
        buffer_.clear();
    }

protected:
    TextOutput() = default;

    virtual void drain(std::string_view bytes) = 0;

private:
    void flush_when_full() {
        constexpr std::size_t buffer_size = 64 * 1024;
        if (buffer_.size() >= buffer_size)
            flush();
    }

    std::string buffer_;
};

} // namespace kavrin
