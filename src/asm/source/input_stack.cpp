/*
 * Keeps the stack of texts being read. An open file has an element in both inputs_ and files_, an
 * expansion in inputs_ alone, and the difference in size is the macro depth, so a file must be
 * pushed to and popped from both.
 */
#include "asm/source/input_stack.h"

#include "common/host/text.h"

#include <algorithm>

namespace kavrin::assembler {

InputStack::InputStack(const SourceFile& source, std::string name) {
    push_file(source, std::move(name), ' ', true);
}

std::string_view InputStack::take_line() {
    if (!in_macro())
        ++files_.back().position.line;
    return kavrin::take_line(inputs_.back().unread);
}

// The mark must belong to the innermost input, which contains() tells.
void InputStack::rewind(const Mark& mark) {
    inputs_.back().unread = mark.unread;
    files_.back().position.line = mark.line;
}

bool InputStack::is_reading(const SourceFile& source) const {
    return std::ranges::any_of(
        files_, [&](const OpenFile& open) { return open.source->contents == source.contents; });
}

void InputStack::push_copy_file(const SourceFile& source, std::string name) {
    // Letters are not given back when a file closes; after 26 copy files the rest share "+".
    const char letter = next_letter_ > 'Z' ? '+' : next_letter_++;
    push_file(source, std::move(name), letter, file_is_listed());
}

void InputStack::pop_copy_file() {
    inputs_.pop_back();
    files_.pop_back();
}

void InputStack::push_expansion(std::string_view definition) {
    // A fresh id keeps a mark in an ended expansion from matching a later one.
    inputs_.push_back({++inputs_opened_, definition, ++expansions_begun_});
}

void InputStack::push_file(const SourceFile& source, std::string name, char letter, bool listed) {
    inputs_.push_back({++inputs_opened_, source.contents, 0});
    files_.push_back({&source, {file_names_.emplace_back(std::move(name)), letter}, listed});
}

} // namespace kavrin::assembler
