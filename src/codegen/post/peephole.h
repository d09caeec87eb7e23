// Rewrites of a branch, a label or a repeat together with what follows it. They run when an entry
// is about to be written, so that they see as far ahead as the window allows.
#pragma once

#include "codegen/emit/labels.h"
#include "codegen/post/window.h"

namespace kavrin::codegen {

class Peephole {
public:
    Peephole(Window& window, Labels& labels, const Options& options)
        : window_(window), labels_(labels), options_(options) {}

    // Applies rules to the entry until none is left.
    void improve(WindowEntry& entry);

private:
    bool window_peephole(WindowEntry& entry);
    bool remove_dead_code(WindowEntry& next);
    bool remove_unused_label(WindowEntry& label);
    bool improve_branch(WindowEntry& branch, WindowEntry& next);
    bool invert_branch(WindowEntry& branch, WindowEntry& next);
    bool remove(WindowEntry& entry);

    Window& window_;
    Labels& labels_;
    const Options& options_;
};

} // namespace kavrin::codegen
