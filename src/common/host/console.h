// The user's side of a program: messages go out and answers to prompts come in. A program is
// handed its console, so that a test or a fuzzer can run it in-process on one of its own.
#pragma once

#include "common/host/text.h"
#include "common/host/text_output.h"

#include <string>
#include <string_view>

namespace kavrin {

class Console : public TextOutput {
public:
    // Shows `text` and reads one line. The answer is what was typed between the blanks around it,
    // which no file name begins or ends with; an answer of blanks, or the end of input, is empty.
    std::string prompt(std::string_view text) {
        write(text);
        flush();
        return std::string(trim_front(trim_back(read_line())));
    }

protected:
    virtual std::string read_line() = 0;
};

// Standard output and standard input.
class StandardConsole final : public Console {
public:
    ~StandardConsole() override { flush(); }

private:
    void drain(std::string_view bytes) override;
    std::string read_line() override;
};

// Forgets what is printed and has no input.
class SilentConsole final : public Console {
    void drain(std::string_view /*bytes*/) override {}
    std::string read_line() override { return {}; }
};

} // namespace kavrin
