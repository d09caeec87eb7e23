// What a pass tells the program that ran it. A pass killed outright has no chance to remove the
// temporaries of its outputs, and a pass that reads a file by a name that the user or the source
// chose (an #include, a .copy, a macro library) is the only one that learns that name. So each
// pass writes both to a report that the runner reads once the pass has ended: a temporary before
// it is created, a file read once it is open.
//
// The report is an anonymous memory file that the runner makes once and empties for each pass,
// which alone inherits it, named in the environment with a token drawn at random that the memory
// file's name carries too. A program
// takes it only when the descriptor really is that file, and closes it in every program that it
// starts itself: a variable that is inherited, forged or stale, or a descriptor that has since
// become another file, is ignored, and nothing is written anywhere then.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavrin {

// The environment variable that names the report: "KAVRIN_REPORT=<descriptor>:<token>".
constexpr std::string_view report_variable = "KAVRIN_REPORT";

// `bytes` bytes from the host's source of randomness, as lower-case hex digits: a part of a name
// that no other process can have chosen. Nothing, and `errno` says why, when there is no source.
std::optional<std::string> random_text(std::size_t bytes);

// The pass's side. The report that this program was given is looked at once, as run_main starts
// the program, and kept from the programs that it starts. Each returns false, with `errno` set,
// when the report was given but could not be written: then the temporary must not be made, and
// the file counts as unread.
void accept_report();
[[nodiscard]] bool report_temporary(std::string_view path);
[[nodiscard]] bool report_read(std::string_view path);

// What a pass reported, each name once, in the order reported.
struct PassReport {
    std::vector<std::string> temporaries; // about to be made, or made
    std::vector<std::string> files_read;
};

// The runner's side: the report of the pass that runs, made once for all of them, so that the
// descriptor is had before a run takes any other.
class ReportChannel {
public:
    // Nothing, and `errno` says why, when no memory file can be had.
    static std::optional<ReportChannel> open();
    ReportChannel(ReportChannel&& other) noexcept;
    ReportChannel& operator=(ReportChannel&&) = delete;
    ReportChannel(const ReportChannel&) = delete;
    ReportChannel& operator=(const ReportChannel&) = delete;
    ~ReportChannel();

    // To be inherited by the pass, and by it alone.
    int descriptor() const { return descriptor_; }
    // "KAVRIN_REPORT=...", for the pass's environment.
    const std::string& assignment() const { return assignment_; }

    // Empties it for the next pass; false, and `errno` says why, when it cannot be.
    bool clear() const;

    // What has been written since.
    PassReport read() const;

private:
    ReportChannel(int descriptor, std::string assignment)
        : descriptor_(descriptor), assignment_(std::move(assignment)) {}

    int descriptor_;
    std::string assignment_;
};

} // namespace kavrin
