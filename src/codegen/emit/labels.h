// The labels of one function, and the lines that define them and branch to them.
//
// Each label counts the lines that go to it, so that the post-pass can drop the unused ones, and
// the code that only they could reach. A label that stands right before another label, or before an
// unconditional branch, becomes an alias of that one, and branches go straight to the end of the
// chain.
#pragma once

#include "codegen/diagnostics.h"
#include "codegen/emit/lines.h"

#include <string>
#include <vector>

namespace kavrin::codegen {

struct LabelEntry {
    bool defined = false;
    bool referenced = false;         // by a branch, written or folded away, or by the debugger
    bool kept = false;               // a label of the C source: always written
    bool is_backward_target = false; // of a branch that comes only after its definition
    bool expects_flags = false;      // the code at the label relies on the flags of those who come
    Label forward;                   // the label this one is an alias of

private:
    friend class Labels; // which alone keeps the count
    int count_ = 0;      // branches, table words and returns that go to it
};

class Labels {
public:
    Labels(const Options& options, LineBuffer& lines, Diagnostics& diagnostics)
        : options_(options), lines_(lines), diagnostics_(diagnostics) {}

    void begin_function();

    Label new_label() { return Label{--own_label_counter_}; }
    // The reference holds until the next label is looked up.
    LabelEntry& label_entry(Label label);
    Label final_label(Label label);
    std::string label_text(Label label) const;

    // `flags` is what the status flags describe on every way to the label.
    void define_label(Label label, FlagsRegister flags = {});

    // Each returns the label that the record really goes to.
    Label write_branch_record(Condition condition, Label label);
    Label write_loop_branch(Register counter, Label label);
    Label write_table_word(Label label);

    // A line that refers to the label, other than a branch record, comes or goes.
    void add_reference(Label label);
    void drop_reference(Label label);
    // A line that went to the label goes to the end of its chain, or nowhere if it is dropped.
    Label retarget(Label label, bool is_kept);
    bool is_branched_to(Label label) { return label_entry(label).count_ > 0; }
    // A branch to the label was folded away. Unless another one comes, the label is left out, and
    // what is known about the registers, and whether the code is reachable, holds on past it.
    void note_folded_branch(Label label) { label_entry(label).referenced = true; }
    bool is_folded_away(Label label) {
        const LabelEntry& entry = label_entry(label);
        return entry.referenced && entry.count_ == 0 && !entry.kept && !entry.is_backward_target;
    }
    // Whether the label must be written.
    bool is_needed(Label label) {
        const LabelEntry& entry = label_entry(label);
        return entry.count_ > 0 || entry.kept;
    }

    // The instructions between the two are repeated RC + 1 times.
    void begin_repeat(Label label);
    void end_repeat(Label label);

    // True from an unconditional branch to the next label.
    bool is_unreachable() const { return unreachable_; }

private:
    Label write_record(Line record, Label label);
    void make_alias(Label alias, Label label);
    void note_use(Label label);

    const Options& options_;
    LineBuffer& lines_;
    Diagnostics& diagnostics_;

    std::vector<LabelEntry> file_labels_;
    std::vector<LabelEntry> own_labels_; // by the negated number
    std::int32_t own_label_counter_ = struct_return_label.number;
    bool unreachable_ = false;

    // Label names run on through the module, although their numbers start anew in each function.
    int function_ordinal_ = 0;
    std::int64_t l_base_ = 0;
    std::int64_t ll_base_ = 0;
    std::int32_t largest_used_ = 0;
    std::int32_t smallest_used_ = 0;
};

} // namespace kavrin::codegen
