// Messages for the user, and the traces of -d.
//
//     >> link.cmd, line 7: warning: absolute symbol top being redefined
//
// A warning changes nothing. After an error the work goes on, so that one run shows many, and the
// link fails in the end. A fatal error unwinds to the driver.
#pragma once

#include "common/host/console.h"

#include <string_view>

namespace kavrin::link {

// Where a message points: nowhere when `file` is empty, at no line when `line` is 0.
struct Position {
    std::string_view file;
    int line = 0;
};

// Thrown once the message has been printed.
struct FatalError {};

class Reporter {
public:
    explicit Reporter(Console& console) : console_(console) {}

    template <class... Args>
    void warning(Position position, Format<Args...> text, const Args&... args) {
        report(position, "warning: " + format<Args...>(text, args...));
    }

    template <class... Args>
    void error(Position position, Format<Args...> text, const Args&... args) {
        has_errors_ = true;
        report(position, format<Args...>(text, args...));
    }

    template <class... Args>
    [[noreturn]] void fatal(Position position, Format<Args...> text, const Args&... args) {
        error<Args...>(position, text, args...);
        throw FatalError();
    }

    template <class... Args>
    void warning(Format<Args...> text, const Args&... args) {
        warning<Args...>(Position(), text, args...);
    }

    template <class... Args>
    void error(Format<Args...> text, const Args&... args) {
        error<Args...>(Position(), text, args...);
    }

    template <class... Args>
    [[noreturn]] void fatal(Format<Args...> text, const Args&... args) {
        fatal<Args...>(Position(), text, args...);
    }

    bool has_errors() const { return has_errors_; }

private:
    void report(Position position, std::string_view text);

    Console& console_;
    bool has_errors_ = false;
};

// Goes to the standard error stream.
class Trace {
public:
    void set_level(int level) { level_ = level; }
    bool shows(int level) const { return level_ >= level; }

    template <class... Args>
    void print(int level, Format<Args...> text, const Args&... args) const {
        if (shows(level))
            write(format<Args...>(text, args...));
    }

private:
    static void write(std::string_view text);

    int level_ = 0;
};

} // namespace kavrin::link
