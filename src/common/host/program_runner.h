// Starts other programs and tidies up their files, showing each step when asked to.
#pragma once

#include "common/host/console.h"
#include "common/host/pass_report.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kavrin {

// A program could not be started. The reason has been printed.
struct CannotStart {};

class ProgramRunner {
public:
    // At `echo_level` 1 each step is shown first; from 2 on it is only shown.
    ProgramRunner(Console& console, int echo_level);
    virtual ~ProgramRunner() = default;

    // Finds `name` on PATH, runs it without a shell, and tells whether it succeeded; it is not
    // started, and has failed, when a line that this program printed was lost. Should this
    // program die while it runs, killed outright, the host sends the program a signal that ends
    // it, whatever signals this program was started to block or ignore. A program that cannot be
    // started, or given its report, is reported with the host's reason, and throws CannotStart;
    // one that cannot be waited for is reported, and has failed.
    bool run_program(const std::string& name, std::vector<std::string> arguments);

    // The signal that ended the program that run_program ran last, if a signal did.
    std::optional<int> killing_signal() const { return killing_signal_; }
    // How that end is told, for `program`: "kvtune was killed by signal 15 (Terminated)".
    std::string killed_text(std::string_view program) const;

    // What that program reported of the temporaries that it made and the files that it read.
    const PassReport& report() const { return report_; }

    void delete_file(const std::string& name);
    bool rename_file(const std::string& from, const std::string& to);

protected:
    // The first word is the program's name.
    virtual bool start(std::vector<std::string>& words);

private:
    bool shows() const { return echo_level_ >= 1; }
    bool acts() const { return echo_level_ <= 1; }

    Console& console_;
    int echo_level_;
    std::optional<int> killing_signal_;
    std::optional<ReportChannel> channel_;
    int channel_error_ = 0; // why there is none
    PassReport report_;
};

// A file name that no program can mistake for an option.
inline std::string as_operand(const std::string& name) {
    return name.starts_with('-') ? "./" + name : name;
}

} // namespace kavrin
