// The files of one road that exist only to be handed from one pass to the next. When the road
// fails, they go, whichever pass failed, and so they do when the shell is killed: a failed run
// leaves the directory as it found it, apart from what the user asked to keep (-k, --z). When it
// succeeds the passes have consumed them, and whatever they left stays.
#pragma once

#include "common/host/interrupts.h"
#include "common/host/program_runner.h"

#include <string>
#include <vector>

namespace kavrin::shell::cc {

class Temporaries {
public:
    explicit Temporaries(ProgramRunner& runner) : runner_(runner) {}
    Temporaries(const Temporaries&) = delete;
    Temporaries& operator=(const Temporaries&) = delete;

    // Removes every file still held, as the runner shows and does it.
    ~Temporaries();

    // From before the pass that writes it starts, so that a kill in that pass removes it.
    void hold(const std::string& path);

    // It was consumed, or is kept.
    void let_go(const std::string& path);

    // The road succeeded.
    void let_go_all() { held_.clear(); }

private:
    ProgramRunner& runner_;
    std::vector<RemovedIfKilled> held_;
};

} // namespace kavrin::shell::cc
