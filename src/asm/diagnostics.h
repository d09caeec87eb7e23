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

class Diagnostics {
public:
    void report(Message message) {
        if (!pending_ || (is_warning(*pending_) && !is_warning(message)))
            pending_ = message;
    }

    bool has_message() const { return pending_.has_value(); }
    std::optional<Message> take_message() { return std::exchange(pending_, std::nullopt); }

private:
    std::optional<Message> pending_;
};

} // namespace kavrin::assembler
