#include "link/input/loader.h"

#include "common/archive/archive.h"
#include "common/host/files.h"
#include "common/host/path_names.h"
#include "common/host/text.h"
#include "link/input/object_reader.h"
#include "link/input/options.h"

#include <algorithm>
#include <cerrno>

namespace kavrin::link {
namespace {

constexpr std::size_t max_command_file_nesting = 15;

// A file that begins with a byte outside ASCII is no command file.
constexpr std::uint16_t non_ascii_bits = 0x8080;

constexpr std::string_view object_extension = "obj";
constexpr std::string_view library_extension = "lib"; // that of the archiver and library builder

bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

bool has_extension(std::string_view name, std::string_view extension) {
    return equals_ignoring_case(split_path(name).extension, extension);
}

} // namespace

std::string add_default_extension(std::string_view name) {
    return kavrin::add_default_extension(name, object_extension);
}

std::string_view Loader::open_input_file(std::string_view name, Position named_at) {
    const std::string path = add_default_extension(name);
    const std::optional<Source> source = link_.sources.read(path);
    if (!source)
        link_.report.fatal(Position{named_at.file}, "can't open file %s for input: %s", path,
                           host_reason(errno));
    classify_input_file(*source, named_at, NamedAs::input_file);
    return source->name;
}

std::optional<std::string_view> Loader::open_library(std::string_view name, Position named_at) {
    if (name.empty()) {
        link_.report.error("missing name on -l; use -l<filename>");
        return std::nullopt;
    }
    const std::optional<Source> source = find_library(name);
    if (!source) {
        link_.report.error("can't find input file %s", name);
        return std::nullopt;
    }
    classify_input_file(*source, named_at, NamedAs::library);
    return source->name;
}

std::optional<Source> Loader::find_library(std::string_view name) {
    if (!has_directory(name)) {
        for (const auto* directories : {&link_.settings.library_dirs, &link_.settings.env_dirs}) {
            for (const std::string& directory : *directories) {
                if (const auto source = link_.sources.read(make_path(directory, name)))
                    return source;
            }
        }
    }
    return link_.sources.read(std::string(name));
}

void Loader::handle_option(std::string_view option, OptionOperands& operands) {
    link::handle_option(link_, *this, option, operands);
}

// A file too short for a magic number is a command file when it is text: an empty one, or one
// newline, holds no commands. Named as an object, or as a library (by its extension or by -l), it
// is rather what a failed assembly or archiving has left.
void Loader::classify_input_file(Source source, Position named_at, NamedAs named_as) {
    if (source.bytes.size() < sizeof coff::KAVRINMAGIC) {
        if (has_extension(source.name, object_extension))
            link_.report.fatal("can't read file %s: too short for an object", source.name);
        if (named_as == NamedAs::library || has_extension(source.name, library_extension))
            link_.report.fatal("can't read file %s: too short for an archive", source.name);
        if (!source.bytes.empty() && !is_ascii(source.bytes.front()))
            link_.report.fatal("can't read file %s", source.name);
        return run_command_file(source, named_at);
    }
    const std::uint16_t magic = ByteReader(source.bytes).u16();
    link_.trace.print(2, "filespec: %s,   Magic = %x (%x)\n", source.name, magic,
                      reverse_bytes(magic));

    if (coff::has_magic(source.bytes))
        load_object(source);
    else if (archive::has_magic(source.bytes))
        load_archive(source);
    else if ((magic & non_ascii_bits) != 0)
        link_.report.error("file %s is of unknown type: magic number = %04x", source.name, magic);
    else
        run_command_file(source, named_at);
}

void Loader::load_object(Source source) {
    if (!loaded_objects_.insert(source.name).second)
        return;
    load_object_file(link_, source, std::nullopt);
    object_follows_archives_ = true;
}

void Loader::load_archive(Source source) {
    Library& library = libraries_.try_emplace(source.name, link_, source).first->second;
    search_order_.push_back(&library);
    object_follows_archives_ = false;
    library.load_needed_members();
}

void Loader::research_archives() {
    const std::size_t count = search_order_.size();
    if (count == 0 || (count == 1 && !object_follows_archives_))
        return;
    std::size_t last_to_load = 0;
    std::size_t current = 0;
    do {
        if (search_order_[current]->load_needed_members())
            last_to_load = current;
        current = (current + 1) % count;
    } while (current != last_to_load);
}

// A file that has reached the limit by naming itself is refused from then on: one that names itself
// several times would otherwise be read an astronomical number of times.
bool Loader::may_nest(std::string_view name) {
    if (open_command_files_.size() < max_command_file_nesting)
        return !endless_command_files_.contains(name);
    if (std::count(open_command_files_.begin(), open_command_files_.end(), name) != 0)
        endless_command_files_.insert(name);
    return false;
}

void Loader::run_command_file(Source source, Position named_at) {
    link_.trace.print(1, "reading cmds from file %s\n", source.name);
    if (may_nest(source.name)) {
        open_command_files_.push_back(source.name);
        parse_commands(link_, *this, source);
        open_command_files_.pop_back();
    } else {
        link_.report.error(Position{source.name, named_at.line},
                           "command file nesting limit exceeded with file %s", source.name);
    }
    link_.trace.print(1, "returning input to %s, filedes = %08x\n", named_at.file,
                      open_command_files_.size());
}

} // namespace kavrin::link
