// kvrom's messages. While a command file is being read they name its line.
#pragma once

#include "common/host/console.h"

#include <optional>
#include <string>

namespace kavrin::rom {

// Ends the run. The message has been printed.
struct Fatal {};

class Reporter {
public:
    struct Position {
        std::string file;
        int line = 0;
    };

    explicit Reporter(Console& console) : console_(console) {}

    Console& console() { return console_; }
    bool has_errors() const { return has_errors_; }

    template <class... Args>
    void warning(Format<Args...> text, const Args&... args) {
        report("warning: " + format<Args...>(text, args...));
    }

    // Reading goes on, but nothing will be converted.
    template <class... Args>
    void error(Format<Args...> text, const Args&... args) {
        report(format<Args...>(text, args...));
        has_errors_ = true;
    }

    template <class... Args>
    [[noreturn]] void fatal(Format<Args...> text, const Args&... args) {
        report(format<Args...>(text, args...));
        throw Fatal();
    }

    std::optional<Position> position;

private:
    void report(std::string_view message) {
        if (position)
            console_.print("\"%s\", line %d: %s\n", position->file, position->line, message);
        else
            console_.print(">> %s\n", message);
    }

    Console& console_;
    bool has_errors_ = false;
};

} // namespace kavrin::rom
