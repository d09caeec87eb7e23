#include "codegen/post/writer.h"

#include "codegen/post/delay_slots.h"

namespace kavrin::codegen {
namespace {

std::string_view cond_name(Condition condition) {
    return condition ? relation_row(*condition).condition : "";
}

} // namespace

void WindowWriter::write_window_line() {
    WindowEntry& entry = window_.head();
    peephole_.improve(entry);
    if (!entry.removed)
        write_entry(entry);
    window_.drop_head();
}

void WindowWriter::flush_window() {
    while (!window_.empty())
        write_window_line();
}

void WindowWriter::write_entry(WindowEntry& entry) {
    switch (entry.kind) {
    case LineKind::asm_text:
    case LineKind::comment:
    case LineKind::directive: out_.write(entry.text); return;
    case LineKind::label: write_label_line(entry); return;
    default: break;
    }

    if (entry.end_label && entry.end_label == open_repeat_)
        unreachable_ = false;
    if (!unreachable_)
        write_code(entry);
    else if (entry.refers_to_label())
        labels_.drop_reference(entry.label);
}

void WindowWriter::write_code(WindowEntry& entry) {
    if (entry.end_label)
        out_.print("%s:", labels_.label_text(entry.end_label));
    if (entry.delayed_branch)
        write_delayed_branch(entry);
    if (entry.touches_sp() && options_.workarounds_71 > 0) {
        out_.write("\tBD\t$+4\t;PROTECT SP (-mx)\n");
        protect_sp(window_, entry);
    }

    switch (entry.kind) {
    case LineKind::branch:
    case LineKind::loop_branch:
    case LineKind::register_branch:
        emit_branch(entry);
        unreachable_ = !entry.condition;
        break;
    case LineKind::ret:
        out_.print("\tRETS%s\n", cond_name(entry.condition));
        unreachable_ = !entry.condition;
        break;
    case LineKind::unreachable: unreachable_ = true; break;
    case LineKind::table_word: out_.print("\t.word\t%s\n", labels_.label_text(entry.label)); break;
    case LineKind::repeat_count: out_.print("\tLDI\t%s,RC\n", entry.text); break;
    case LineKind::repeat_block:
        out_.print("\tRPTB\t%s\n", labels_.label_text(entry.label));
        open_repeat_ = entry.label;
        break;
    case LineKind::repeat_single:
        out_.print("\tRPTS%s%s\n", entry.text.empty() ? "" : "\t", entry.text);
        break;
    case LineKind::repeat_end: out_.write("\tNOP\n"); break;
    case LineKind::blank: out_.write('\n'); break;
    case LineKind::stack_adjust: stack_adjust_text(entry); [[fallthrough]];
    default: out_.write(entry.text);
    }
    for (int i = 0; i < entry.nops; ++i)
        out_.write("\tNOP\n");
}

void WindowWriter::write_label_line(const WindowEntry& entry) {
    if (labels_.is_branched_to(entry.label))
        unreachable_ = false;
    const bool in_epilogue = entry.label == epilogue_label || entry.label == struct_return_label;
    if (labels_.is_needed(entry.label) || in_epilogue)
        out_.print("%s:\n", labels_.label_text(entry.label));
}

void WindowWriter::write_delayed_branch(WindowEntry& first_slot) {
    WindowEntry& branch = *first_slot.delayed_branch;
    peephole_.improve(branch);
    if (branch.removed) {
        first_slot.nops = 0;
        return;
    }
    emit_branch(branch);
    branch.delay = Delay::written;
}

void WindowWriter::emit_branch(const WindowEntry& branch) {
    const std::string_view reg = register_name(branch.reg);
    const bool is_loop = branch.kind == LineKind::loop_branch;
    const bool counts_itself = is_loop && is_address(branch.reg);

    const std::string name = counts_itself ? "DB" : format("B%s", cond_name(branch.condition));
    std::string operands = branch.kind == LineKind::register_branch
                               ? std::string(reg)
                               : labels_.label_text(branch.label);
    if (counts_itself)
        operands = format("%s,%s", reg, operands);

    if (branch.delay == Delay::written) {
        out_.print("***\t%s\t%s\t;BRANCH OCCURS\n", name, operands);
        return;
    }
    if (is_loop && !counts_itself) {
        out_.print("\tSUBI\t1,%s\n", reg);
        if (!is_extended(branch.reg))
            out_.print("\tCMPI\t0,%s\n", reg);
    }
    out_.print("\t%s%s\t%s\n", name, branch.delay == Delay::planned ? "D" : "", operands);
}

} // namespace kavrin::codegen
