// How trouble is reported. A statement shows one message: its first error or, without errors, its
// first warning. What makes further work pointless is thrown as a FatalError.
#pragma once

#include "asm/messages.h"

#include <optional>
#include <string>
#include <utility>

namespace kavrin::assembler {

struct FatalError {
    std::string text;
};

// A message as it counts. Its number decides, but a warning of the table counts as an error, under
// its own text, where what it warns of has lost code or data.
struct Report {
    Message message;
    bool is_error;
};

class Diagnostics {
public:
    void report(Message message) { report({message, !is_warning(message)}); }
    void report(Report report) {
        if (!pending_ || (!pending_->is_error && report.is_error))
            pending_ = report;
    }

    bool has_message() const { return pending_.has_value(); }
    std::optional<Report> take_message() { return std::exchange(pending_, std::nullopt); }

private:
    std::optional<Report> pending_;
};

} // namespace kavrin::assembler
