// Turns the oldest entry of the window into assembly text. Code that follows an unconditional
// branch is left out, up to the next label that something branches to.
#pragma once

#include "codegen/emit/labels.h"
#include "codegen/post/peephole.h"
#include "codegen/post/window.h"
#include "common/host/text_output.h"

namespace kavrin::codegen {

class WindowWriter {
public:
    WindowWriter(Window& window, Labels& labels, const Options& options, TextOutput& out)
        : window_(window), labels_(labels), options_(options), out_(out),
          peephole_(window, labels, options) {}

    void write_window_line();
    void flush_window();

private:
    void write_entry(WindowEntry& entry);
    void write_code(WindowEntry& entry);
    void write_label_line(const WindowEntry& entry);
    void write_delayed_branch(WindowEntry& first_slot);
    void emit_branch(const WindowEntry& branch);

    Window& window_;
    Labels& labels_;
    const Options& options_;
    TextOutput& out_;
    Peephole peephole_;
    bool unreachable_ = false;
    Label open_repeat_; // an RPTB names this label, so it must be written
};

} // namespace kavrin::codegen
