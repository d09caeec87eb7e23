#include "asm/output/debug_entries.h"

namespace kavrin::assembler {
namespace {

using namespace coff;

constexpr std::size_t max_functions = 201;

} // namespace

Entry& DebugEntries::add_symbol_entry(Entry entry, FrameInfo frame) {
    using enum StorageClass;
    entry.n_numaux = 1;
    Entry& stored = entries_.store_symbol_entry(entry);
    const StorageClass sclass = entry.n_sclass;
    if (is_tag(sclass))
        open_tag(stored);
    else if (sclass == C_EOS)
        close_tag(stored);
    else if (sclass == C_TPDEF || sclass == C_FILE)
        stored.n_scnum = N_DEBUG;
    else if (sclass == C_BLOCK || sclass == C_FCN)
        link_scope_marker(stored, frame);
    else if (entry.n_type.is_function())
        open_function(stored);
    return stored;
}

void DebugEntries::refer_to_tag(Entry& stored, std::string_view tag) {
    if (const std::uint32_t* index = tag_indexes_.find(tag))
        stored.aux.set(x_tagndx, *index);
    else
        tag_fixups_.push_back({&stored, std::string(tag)});
}

void DebugEntries::add_line_entry(LineNumber line) {
    sections_.add_line_entry(line);
    ++lines_in_function_;
}

void DebugEntries::resolve_debug_references(std::span<const SectionHeader> headers) {
    for (const auto& [entry, section] : functions_) {
        const std::uint32_t lines_before = entry->aux.get(x_lnnoptr);
        entry->aux.set(x_lnnoptr,
                       headers[section->number - 1].s_lnnoptr + lines_before * LineNumber::size);
    }
    for (const auto& [entry, tag] : tag_fixups_)
        if (const std::uint32_t* index = tag_indexes_.find(tag))
            entry->aux.set(x_tagndx, *index);
}

void DebugEntries::open_tag(Entry& tag) {
    tag.n_scnum = N_DEBUG;
    tag_indexes_[tag.n_name] = tag.index;
    last_tag_ = &tag;
}

void DebugEntries::close_tag(Entry& end) {
    end.n_scnum = N_DEBUG;
    if (!last_tag_)
        return;
    last_tag_->aux.set(x_endndx, entries_.next_index());
    end.n_type = last_tag_->n_type;
    end.aux.set(x_tagndx, last_tag_->index);
    end.aux.set(x_size, last_tag_->aux.get(x_size));
}

// For now x_fsize holds the function's start, and x_lnnoptr counts entries rather than bytes.
void DebugEntries::open_function(Entry& function) {
    if (functions_.size() == max_functions)
        throw FatalError{"too many function defs, Aborting\n"};
    functions_.push_back({&function, &sections_.current()});
    scopes_.push_back({&function, true});
    function.aux.set(x_fsize, sections_.location());
    function.aux.set(x_lnnoptr, sections_.current().lines.size());
    lines_in_function_ = 0;
    add_line_entry({.l_addr = function.index});
}

void DebugEntries::link_scope_marker(Entry& marker, FrameInfo frame) {
    marker.n_value = sections_.location();
    marker.n_scnum = sections_.current().number;
    if (marker.n_name == ".bf" && !innermost_is_function())
        diagnostics_.report(Message::function_sym_required);

    if (marker.n_name == ".bf" || marker.n_name == ".bb")
        scopes_.push_back({&marker, false});
    else if (marker.n_name == ".eb")
        close_block();
    else if (marker.n_name == ".ef")
        close_function(frame);
}

// Returns the entry that opened the block.
Entry* DebugEntries::close_block() {
    if (scopes_.empty() || innermost_is_function()) {
        diagnostics_.report(Message::unbalanced_entries);
        return nullptr;
    }
    Entry* begin = scopes_.back().entry;
    scopes_.pop_back();
    begin->aux.set(x_endndx, entries_.next_index());
    return begin;
}

void DebugEntries::close_function(FrameInfo frame) {
    Entry* begin = close_block();
    if (!begin)
        return;
    begin->aux.set(x_saved_regs, frame.saved_registers);
    begin->aux.set(x_frame_size, frame.size);
    begin->aux.set(x_line_count, lines_in_function_);
    if (innermost_is_function()) {
        AuxEntry& function = scopes_.back().entry->aux;
        scopes_.pop_back();
        function.set(x_endndx, entries_.next_index());
        function.set(x_fsize, sections_.location() - function.get(x_fsize));
    }
}

} // namespace kavrin::assembler
