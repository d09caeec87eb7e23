// The options, which are the same on the command line and in a command file.
#pragma once

#include "rom/commands/lexer.h"
#include "rom/settings.h"

#include <functional>

namespace kavrin::rom {

// A file name on the command line is a whole word; every other parameter is one token.
enum class Parameter : std::uint8_t { token, file_name };
using ParameterSource = std::function<Token(Parameter)>;

// `text` is what follows the '-'.
void handle_option(std::string_view text, const ParameterSource& next_parameter, Settings& settings,
                   Reporter& reporter);

} // namespace kavrin::rom
