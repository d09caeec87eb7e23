// Reads one command file. Directives and assignments are recorded in the link; file names and
// options take effect at once, through the host. A file named here may be a command file itself,
// which then has a parser of its own.
#pragma once

#include "link/model/link.h"
#include "link/script/lexer.h"

#include <optional>
#include <string>
#include <string_view>

namespace kavrin::link {

// What follows an option: the words of the command line, or the tokens of a command file. Each
// call consumes one, even when it is of the wrong kind.
class OptionOperands {
public:
    virtual std::optional<std::string_view> next_name() = 0;
    // A LONGINT, which the option checks against its field.
    virtual std::optional<Token> next_number() = 0;
    virtual Position position() const = 0;

protected:
    ~OptionOperands() = default;
};

// Whoever loads files and knows the options. Both loaders return the path they used.
class CommandHost {
public:
    virtual std::string_view open_input_file(std::string_view name, Position named_at) = 0;
    virtual std::optional<std::string_view> open_library(std::string_view name,
                                                         Position named_at) = 0;
    // `option` is without its '-'.
    virtual void handle_option(std::string_view option, OptionOperands& operands) = 0;

protected:
    ~CommandHost() = default;
};

void parse_commands(Link& link, CommandHost& host, Source source);

} // namespace kavrin::link
