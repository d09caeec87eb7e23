// What every program is: a function from its command line and a console to an exit status.
//
//     int main(int argc, char** argv) {
//         return kavrin::run_main(argc, argv, kavrin::link::run);
//     }
#pragma once

#include "common/host/console.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// The words of the command line; the first is the program's name, and is always there.
using Arguments = std::span<const std::string>;
using Program = int (*)(Arguments, Console&);

constexpr int exit_success = 0;
constexpr int exit_failure = 1;

// The version of the whole tool chain, as people read it and as executables are stamped with it.
constexpr std::string_view version_text = "Version 4.50";
constexpr std::uint16_t version_number = 450;

// A banner is a title, the version in a column of its own, and this line.
constexpr std::string_view notice_line = "Copyright (c) the KAVRIN developers\n";
constexpr int title_width = 31;

void print_banner(Console& console, std::string_view title, int width = title_width);

// For a program that acts on each word as it comes, only the first can keep the banner back.
bool begins_with_quiet_option(Arguments arguments);

int run_main(int argc, char** argv, Program program);

// Runs `program` on a stack so deep that it may recurse over any tree that an intermediate file can
// hold (see ifile::max_tree_depth). Only the pages that it touches cost anything.
int run_on_deep_stack(Program program, Arguments arguments, Console& console);

// The value of an environment variable; empty when it is not set.
std::string environment(const char* name);

// The directories in an environment variable such as C_DIR. When the value holds a ';', that is
// what separates them, and a name may have blanks in it ("my inc; lib" is "my inc" and "lib");
// otherwise blanks do.
std::vector<std::string> environment_directories(const char* name);

// The local time as "Sat Dec 26 12:00:00 2026\n": now, or so many seconds after 1970 began.
std::string date_text();
std::string date_text(std::int64_t seconds);

} // namespace kavrin
