// The file that is being read, and those whose #include directives led to it.
#pragma once

#include "front/base/context.h"
#include "front/pp/line_reader.h"

#include <deque>
#include <string>
#include <string_view>

namespace kavrin::front {

class SourceFiles {
public:
    // `source` is the text of the main file, and must outlive this.
    SourceFiles(Context& context, std::string_view source)
        : context_(context), reader_(source, context.options.trigraphs) {}

    // Always the same object, which moves from file to file.
    LineReader& reader() { return reader_; }

    // Goes on in the file that is named, with its quotes or angle brackets, by `written_name`.
    void include(std::string_view written_name);

    // Goes back to the including file; false at the end of the main one.
    bool end_of_file();

private:
    struct Inclusion {
        std::string text;
        LineReader outer_reader;
        SourcePosition outer_position;
    };

    std::vector<std::string> search_path(std::string_view written_name) const;

    Context& context_;
    LineReader reader_;
    std::deque<Inclusion> inclusions_; // readers point into the texts, which must not move
};

} // namespace kavrin::front
