// The files of one road that exist only to be handed from one pass to the next. When the road
// fails, they go, whichever pass failed, and so they do when the shell is killed: a failed run
// leaves the directory as it found it, apart from what the user asked to keep (-k, --z). When it
// succeeds the passes have consumed them, and whatever they left stays.
//
// Only what a pass of the road made is removed. A file that already stood at such a name when
// the road began, and that no pass replaced, is not the shell's: it may be a header of the very
// source in hand, which the front end refuses to write over.
#pragma once

#include "common/host/interrupts.h"
#include "common/host/program_runner.h"
#include "shell/cc/entry_state.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrin::shell::cc {

class Temporaries {
public:
    // `passes_run` is false under --vv, where every step is only shown: then every file counts as
    // made, so that its removal is shown too.
    Temporaries(ProgramRunner& runner, bool passes_run)
        : runner_(runner), passes_run_(passes_run) {}
    Temporaries(const Temporaries&) = delete;
    Temporaries& operator=(const Temporaries&) = delete;

    // Removes every file still held that the road made, as the runner shows and does it.
    ~Temporaries();

    // From before the pass that writes it starts: a kill from then on removes what a pass has
    // made there, and leaves what stood there before, if no pass has replaced it.
    void hold(const std::string& path);

    // As a file is about to be renamed over it: from now on a kill takes only the file that
    // stands there now, and leaves the one that takes its place, which is whole.
    void hold_until_replaced(const std::string& path);

    // Removes it now, unless it is a file that the road did not make, and holds it no longer.
    void remove(const std::string& path);

    // It was consumed, or is kept.
    void let_go(const std::string& path);

    // The road succeeded.
    void let_go_all() { held_.clear(); }

private:
    struct Held {
        std::string path;
        // The file that a pass writes at that name: through a symbolic link, the one it names.
        std::string target;
        std::optional<EntryState> before; // what stood there when it was first held
        RemovedIfKilled guard;
    };

    bool was_made(const Held& held) const;

    ProgramRunner& runner_;
    bool passes_run_;
    std::vector<Held> held_;
};

} // namespace kavrin::shell::cc
