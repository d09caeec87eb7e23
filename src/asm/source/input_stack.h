// Where lines come from: the source file, the copy files open inside it and, on top of those, the
// macros being expanded. Lines of a macro keep the position of the outermost call.
#pragma once

#include "asm/source/source_files.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::assembler {

struct SourcePosition {
    std::string_view file_name;
    char file_letter = ' '; // how the listing tells copy files apart
    std::uint32_t line = 0;
};

class InputStack {
public:
    // A place to come back to.
    struct Mark {
        std::uint32_t input = 0;
        std::string_view unread;
        std::uint32_t line = 0;
    };

    InputStack(const SourceFile& source, std::string name);

    // These concern the innermost input only. A line comes without its line end.
    bool exhausted() const { return inputs_.back().unread.empty(); }
    std::string_view take_line();
    Mark mark() const { return {inputs_.back().id, inputs_.back().unread, position().line}; }
    bool contains(const Mark& mark) const { return mark.input == inputs_.back().id; }
    void rewind(const Mark& mark);

    const SourcePosition& position() const { return files_.back().position; }
    const SourceFile& file() const { return *files_.back().source; }
    bool file_is_listed() const { return files_.back().listed; }
    void set_file_listed(bool listed) { files_.back().listed = listed; }

    std::size_t copy_depth() const { return files_.size() - 1; }
    // Goes by the text, as one file has many names.
    bool is_reading(const SourceFile& source) const;
    void push_copy_file(const SourceFile& source, std::string name);
    void pop_copy_file();

    std::size_t macro_depth() const { return inputs_.size() - files_.size(); }
    bool in_macro() const { return macro_depth() > 0; }
    // Expansions are numbered from 1 as they begin; 0 is outside of any.
    std::uint32_t expansion_number() const { return inputs_.back().expansion_number; }
    void push_expansion(std::string_view definition);
    void pop_expansion() { inputs_.pop_back(); }

private:
    struct Input {
        std::uint32_t id;
        std::string_view unread;
        std::uint32_t expansion_number;
    };
    struct OpenFile {
        const SourceFile* source;
        SourcePosition position;
        bool listed;
    };

    void push_file(const SourceFile& source, std::string name, char letter, bool listed);

    std::vector<Input> inputs_;
    std::vector<OpenFile> files_;
    std::deque<std::string> file_names_; // positions outlive their files
    std::uint32_t inputs_opened_ = 0;
    std::uint32_t expansions_begun_ = 0;
    char next_letter_ = 'A';
};

} // namespace kavrin::assembler
