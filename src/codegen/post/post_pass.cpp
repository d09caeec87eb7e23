/*
 * Feeds a function's lines into a window and lets the writer take them out as text. Each line
 * first passes track_flags(), which may put a compare in front of it, and then place(), which
 * makes room, redirects its label, drops it if it is dead and hands it to the method for its kind.
 * Those methods work on the newest entry of the window: they merge, pair or mark it, or add a new
 * one. finish() has to come last, or the lines still in the window would not be written.
 */
#include "codegen/post/post_pass.h"

#include "codegen/emit/box.h"
#include "codegen/emit/pairing.h"
#include "codegen/post/delay_slots.h"
#include "codegen/post/writer.h"

#include <cstdlib>

namespace kavrin::codegen {
namespace {

class PostPass {
public:
    PostPass(Labels& labels, const Options& options, TextOutput& out)
        : labels_(labels), options_(options), out_(out), writer_(window_, labels, options, out) {}

    void begin_function(const FunctionHead& head);
    void add_window_line(Line&& line);
    void finish() { writer_.flush_window(); }

private:
    void track_flags(const Line& line);
    void repair_flags();
    bool is_dead(const Line& line) const;
    void place(Line&& line);
    void add_branch(Line&& line);
    void add_label(Line&& line);
    void add_stack_adjust(Line&& line);
    void add_repeat_end(Line&& line);
    void add_instruction(Line&& line);

    Labels& labels_;
    const Options& options_;
    TextOutput& out_;
    // Must stay declared before writer_, which is constructed from it.
    Window window_;
    WindowWriter writer_;

    bool frameless_ = false;
    // Set behind an unconditional branch or an unreachable mark, until a label or the end of an
    // open repeat block makes code reachable again.
    bool dead_code_ = false;
    Label open_repeat_;
    // What instruction selection believes the flags to describe, and whether a pair has since
    // taken the place of the instruction that set them.
    FlagsRegister flags_register_;
    bool flags_lost_ = false;
};

void PostPass::begin_function(const FunctionHead& head) {
    // The heading goes straight to the output, so earlier lines have to be out of the window
    // first.
    writer_.flush_window();
    write_box(out_, format("* FUNCTION DEF : %s", head.name));
    out_.print("%s:\n", head.name);
    frameless_ = head.prologue.empty();
    for (Line& line : head.prologue)
        add_window_line(std::move(line));
}

void PostPass::add_window_line(Line&& line) {
    // Has to run first: a repairing compare belongs in front of the line, and place() uses the
    // line up.
    track_flags(line);
    place(std::move(line));
}

void PostPass::track_flags(const Line& line) {
    // Code behind such a label relies on the flags, so they must be right on every way in, by
    // falling through as well as by a branch.
    const bool hands_flags_on =
        line.kind == LineKind::label
            ? line.flags.has_value()
            : line.kind == LineKind::branch && labels_.label_entry(line.label).expects_flags;
    if (hands_flags_on || (line.reads_flags && !line.sets_flags))
        repair_flags();
    if (line.sets_flags) {
        flags_register_ = line.flags;
        flags_lost_ = false;
    }
}

void PostPass::repair_flags() {
    if (!flags_lost_ || !flags_register_)
        return;
    flags_lost_ = false;
    // It has no pair candidate, so add_instruction() gives it an entry of its own and the flags
    // can't be lost again by pairing. For an integer in R2 it reads CMPI 0,R2.
    place({.kind = LineKind::instruction,
           .sets_flags = true,
           .flags = flags_register_,
           .text = format("\t%s\t0,%s\n", mnemonic(Instr::CMPI, flags_register_->floating),
                          register_name(flags_register_->reg))});
}

bool PostPass::is_dead(const Line& line) const {
    switch (line.kind) {
    case LineKind::label:
    case LineKind::unreachable:
    case LineKind::asm_text:
    case LineKind::comment:
    case LineKind::directive: return false;
    // If the block was opened in live code, its end must stay even when the code before it is
    // dead. If the block itself was dropped, open_repeat_ holds another label and the end is
    // dropped too.
    case LineKind::repeat_end: return dead_code_ && line.label != open_repeat_;
    default: return dead_code_;
    }
}

void PostPass::place(Line&& line) {
    if (window_.full())
        writer_.write_window_line();

    // Settled before the label is redirected, because retarget() must be told whether the line
    // will live. Dead lines go through it as well.
    const bool dead = is_dead(line);
    if (line.refers_to_label())
        line.label = labels_.retarget(line.label, !dead);
    if (dead)
        return;

    switch (line.kind) {
    case LineKind::branch:
    case LineKind::loop_branch:
    case LineKind::register_branch: add_branch(std::move(line)); break;
    case LineKind::label: add_label(std::move(line)); break;
    case LineKind::stack_adjust: add_stack_adjust(std::move(line)); break;
    case LineKind::repeat_end: add_repeat_end(std::move(line)); break;
    case LineKind::instruction: add_instruction(std::move(line)); break;
    case LineKind::repeat_block: open_repeat_ = window_.add(std::move(line)).label; break;
    case LineKind::unreachable:
        dead_code_ = true;
        window_.add(std::move(line));
        break;
    case LineKind::comment:
    case LineKind::directive:
    case LineKind::code_directive:
    // Out of the chain, these lines are passed over by Peephole::improve().
    case LineKind::blank: window_.add(std::move(line)).in_chain = false; break;
    default: window_.add(std::move(line));
    }
}

void PostPass::add_branch(Line&& line) {
    WindowEntry& branch = window_.add(std::move(line));
    dead_code_ = !branch.condition;
    // Without a frame the epilogue is a lone RETS, which can stand in for the branch to it.
    if (frameless_ && branch.kind == LineKind::branch && branch.label == epilogue_label)
        branch.kind = LineKind::ret;
    else if (!branch.condition || branch.kind == LineKind::loop_branch)
        delay_branch(window_, branch, options_);
}

void PostPass::add_label(Line&& line) {
    // Branches to an alias were redirected in place(), so only a label that is its own final label
    // makes the code behind it live again.
    if (labels_.final_label(line.label) == line.label) {
        dead_code_ = false;
        window_.add(std::move(line));
    } else if (labels_.label_entry(line.label).referenced) {
        // An alias: nothing goes here any more, but the debugger may know its name.
        window_.add(std::move(line)).in_chain = false;
    }
}

void PostPass::add_stack_adjust(Line&& line) {
    WindowEntry* last = window_.last();
    // A line that ends a repeat block runs in every round, so an adjustment from behind the block
    // must not be merged into it.
    if (last && last->kind == LineKind::stack_adjust && !last->end_label && !last->pinned &&
        std::abs(*last->count + *line.count) <= max_immediate) {
        *last->count += *line.count;
        // Adjustments of 2 and -2 cancel out and leave no instruction; 3 and -1 leave 2.
        last->removed = last->count == 0;
    } else {
        window_.add(std::move(line));
    }
}

// The label goes on the block's last instruction. That may be neither a branch nor a delay slot,
// nor lie before a label; a NOP ends such a block.
void PostPass::add_repeat_end(Line&& line) {
    // Control leaves the block here once its rounds are done, so what follows is live.
    dead_code_ = false;
    const Label label = line.label;
    WindowEntry* last = window_.last();
    const bool can_end_block =
        last && !last->end_label && !last->pinned &&
        (last->kind == LineKind::instruction ||
         (last->kind == LineKind::stack_adjust && options_.workarounds_71 == 0));
    (can_end_block ? *last : window_.add(std::move(line))).end_label = label;
}

void PostPass::add_instruction(Line&& line) {
    WindowEntry* last = line.candidate ? window_.last() : nullptr;
    // Joined to the end of a repeat block, the new instruction would run in every round; joined to
    // a pinned entry, it would change a slot or a single repeat that is already arranged.
    if (last && !last->end_label && !last->pinned) {
        if (std::optional<std::string> pair = pair_parallel(*last, line, options_)) {
            last->text = std::move(*pair);
            // A pair is complete: without a candidate it can't take in a third instruction.
            last->candidate.reset();
            last->sets_flags |= line.sets_flags;
            // track_flags() has just cleared this if the new line sets flags, so it is set again
            // here. The next line that relies on the flags then gets a compare first.
            flags_lost_ |= last->sets_flags;
            return;
        }
    }
    window_.add(std::move(line));
}

} // namespace

void post_pass(std::span<Line> lines, const FunctionHead& head, Labels& labels,
               const Options& options, TextOutput& out) {
    PostPass pass(labels, options, out);
    for (Line& line : lines) {
        // The prologue line is only a mark: begin_function() puts the heading and the lines of
        // `head` in its place.
        if (line.kind == LineKind::prologue)
            pass.begin_function(head);
        else
            pass.add_window_line(std::move(line));
    }
    pass.finish();
}

} // namespace kavrin::codegen
