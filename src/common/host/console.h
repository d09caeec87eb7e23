// The user's side of a program: messages go out and answers to prompts come in. A program is
// handed its console, so that a test or a fuzzer can run it in-process on one of its own.
#pragma once

#include "common/host/text.h"
#include "common/host/text_output.h"

#include <optional>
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

    // Flushes, and gives the host's reason when some of what was printed did not get out. What a
    // program prints may be its product, as a table or a map that a user pipes on.
    std::optional<std::string> lost_output();

    // As lost_output, but the host's error number.
    std::optional<int> lost_error();

protected:
    virtual std::string read_line() = 0;

    // From the first failed write on, whatever is printed is dropped.
    bool has_failed() const { return error_ != 0; }
    void fail(int error_number) { error_ = error_number; }

private:
    int error_ = 0;
};

// Standard output and standard input. While one lives, it is the one that
// standard_output_lost() looks at.
class StandardConsole final : public Console {
public:
    StandardConsole();
    ~StandardConsole() override;

    // Flushes and closes standard output, as some devices report a failure only then. Whatever is
    // printed later is dropped.
    void close();

private:
    void drain(std::string_view bytes) override;
    std::string read_line() override;

    bool closed_ = false;
    StandardConsole* previous_;
};

// What every output asks before it is put in place, and kvcc before it starts a pass: whether a
// line that this program printed on its standard output was lost, which fails the run as a failed
// write of an output does. Flushes what is waiting, and gives the host's error number. A program
// run on a console of its own, as in a test, has no standard output to lose.
std::optional<int> standard_output_lost();

// Forgets what is printed and has no input.
class SilentConsole final : public Console {
    void drain(std::string_view /*bytes*/) override {}
    std::string read_line() override { return {}; }
};

} // namespace kavrin
