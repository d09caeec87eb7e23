// Loads the files that the command line and the command files name. What a file is, an object, an
// archive or a command file, is told by its content and not by its name.
#pragma once

#include "link/input/library.h"
#include "link/script/command_parser.h"

#include <map>
#include <unordered_set>
#include <vector>

namespace kavrin::link {

std::string add_default_extension(std::string_view name);

class Loader final : public CommandHost {
public:
    explicit Loader(Link& link) : link_(link) {}

    std::string_view open_input_file(std::string_view name, Position named_at) override;
    std::optional<std::string_view> open_library(std::string_view name, Position named_at) override;
    void handle_option(std::string_view option, OptionOperands& operands) override;

    // Searches the archives in turn until a whole round has loaded nothing.
    void research_archives();

private:
    std::optional<Source> find_library(std::string_view name);
    enum class NamedAs { input_file, library };
    void classify_input_file(Source source, Position named_at, NamedAs named_as);
    void load_object(Source source);
    void load_archive(Source source);
    void run_command_file(Source source, Position named_at);
    bool may_nest(std::string_view name);

    Link& link_;
    std::unordered_set<std::string_view> loaded_objects_;
    std::map<std::string_view, Library> libraries_;
    std::vector<Library*> search_order_; // as often as each was named
    bool object_follows_archives_ = false;
    std::vector<std::string_view> open_command_files_;
    std::unordered_set<std::string_view> endless_command_files_;
};

} // namespace kavrin::link
