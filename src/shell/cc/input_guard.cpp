#include "shell/cc/input_guard.h"

#include "common/host/files.h"
#include "common/host/path_names.h"
#include "shell/cc/entry_state.h"
#include "shell/cc/file_names.h"
#include "shell/cc/linker_words.h"
#include "shell/name_claims.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kavrin::shell::cc {
namespace {

// A name and where it leads, looked up once: a command may name hundreds of files.
struct Place {
    Place(std::string_view role, std::string path)
        : role(role), path(std::move(path)), at(place_of(this->path)) {}

    std::string_view role;
    std::string path;
    std::optional<FilePlace> at;
};

bool same_place(const Place& a, const Place& b) {
    return a.at && a.at == b.at;
}

// An output of a road, and the source that it is made of.
struct MadeFile {
    Place place;
    std::size_t source; // among sources_
};

// kvmerge reads kvgen's output, and its own output then takes that name when the temporary
// directory is the current one. Any other two files of one road at one name clash: the later
// would replace the earlier, which a pass may yet read (-eo.asm would have kvmac write the object
// over the assembly file that it reads).
bool merged_over_generated(const RoadFile& earlier, const RoadFile& later) {
    return earlier.is_taken_by_merged && later.writer == Pass::kvmerge && later.is_kept;
}

class Files {
public:
    explicit Files(const Settings& settings) : settings_(settings) {
        for (const InputFile& file : settings.files) {
            if (file.kind == FileKind::KIND_C)
                add_c_file(file);
            else if (file.kind == FileKind::KIND_ASM)
                add_assembly_file(file);
            else
                add_object(file);
        }
        if (settings.link_requested) {
            add_link();
            check_link_outputs();
        }
    }

    // Says what is wrong; false when nothing is. Each output is named once.
    bool report(Console& console) const {
        std::vector<Place> all_inputs = sources_;
        all_inputs.insert(all_inputs.end(), read_.begin(), read_.end());
        std::vector<Place> inputs_of_link = all_inputs;
        all_inputs.insert(all_inputs.end(), linked_.begin(), linked_.end());
        std::vector<Place> pass_outputs;
        for (const MadeFile& file : made_)
            pass_outputs.push_back(file.place);
        std::vector<std::string> reported;
        report(pass_outputs, all_inputs, reported, console);
        report(link_outputs_, inputs_of_link, reported, console);
        for (const auto& [path, message] : problems_) {
            if (std::ranges::find(reported, path) != reported.end())
                continue;
            console.write(message);
            reported.push_back(path);
        }
        return !reported.empty();
    }

private:
    void add_c_file(const InputFile& file) {
        const CFileNames names = c_file_names(settings_, file.name);
        add_road(add_default_extension(names.source, "c"), c_file_road(settings_, names));
    }

    void add_assembly_file(const InputFile& file) {
        const AssemblyFileNames names = assembly_file_names(settings_, file.name);
        add_road(settings_.preprocess_asm ? names.source : add_extension(names.source, "asm"),
                 assembly_file_road(settings_, names));
    }

    void add_road(const std::string& source, const std::vector<RoadFile>& files) {
        const std::size_t source_index = sources_.size();
        sources_.emplace_back("", source);
        const std::size_t earlier_roads = kept_.size();
        const std::size_t road_start = made_.size();
        std::vector<const RoadFile*> outputs;
        for (const RoadFile& file : files) {
            if (!file.is_output()) {
                read_.emplace_back(file.role, file.path);
                continue;
            }
            outputs.push_back(&file);
            made_.push_back({Place(file.role, file.path), source_index});
            check_lock_file(made_.back().place);
            check_earlier_roads(made_.back().place, source_index, earlier_roads);
            if (file.is_kept)
                kept_.push_back(made_.back());
        }
        check_one_road(outputs, road_start);
        // With -s, and the current directory for temporaries, kvgen's file is the kept one.
        for (std::size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i]->is_temporary && !is_kept_too(outputs, road_start, i))
                check_temporary(*outputs[i]);
    }

    // Whether the `index`th of a road's outputs, made_ from `first` on, is also one that it keeps.
    bool is_kept_too(const std::vector<const RoadFile*>& outputs, std::size_t first,
                     std::size_t index) const {
        for (std::size_t other = 0; other < outputs.size(); ++other)
            if (outputs[other]->is_kept &&
                same_place(made_[first + other].place, made_[first + index].place))
                return true;
        return false;
    }

    // What one road keeps, a later road of another source must not replace. Its temporaries
    // are gone before the next road begins.
    void check_earlier_roads(const Place& output, std::size_t source, std::size_t roads) {
        for (std::size_t i = 0; i < roads; ++i) {
            const MadeFile& kept = kept_[i];
            if (!same_place(output, kept.place) ||
                same_place(sources_[source], sources_[kept.source]))
                continue;
            problems_.push_back(
                {output.path,
                 format(">> the %s %s of %s would replace the %s of %s\n", output.role, output.path,
                        sources_[source].path, kept.place.role, sources_[kept.source].path)});
            return;
        }
    }

    // `outputs` are made_ from `first` on.
    void check_one_road(const std::vector<const RoadFile*>& outputs, std::size_t first) {
        for (std::size_t later = 1; later < outputs.size(); ++later) {
            const MadeFile& file = made_[first + later];
            for (std::size_t earlier = 0; earlier < later; ++earlier) {
                if (merged_over_generated(*outputs[earlier], *outputs[later]) ||
                    !same_place(file.place, made_[first + earlier].place))
                    continue;
                problems_.push_back(
                    {file.place.path,
                     format(">> the %s %s of %s would replace its %s\n", file.place.role,
                            file.place.path, sources_[file.source].path, outputs[earlier]->role)});
                break;
            }
        }
    }

    // The link comes last, and what the roads made or kept before it, it must not replace: a
    // temporary's name as little as a kept file's, which the user would take for what it was. Nor
    // may its map replace its executable.
    void check_link_outputs() {
        for (std::size_t i = 0; i < link_outputs_.size(); ++i) {
            const Place& output = link_outputs_[i];
            if (const MadeFile* made = made_at(output))
                problems_.push_back(
                    {output.path,
                     format(">> the %s %s would replace the %s of %s\n", output.role, output.path,
                            made->place.role, sources_[made->source].path)});
            else if (i > 0 && same_place(output, link_outputs_.front()))
                problems_.push_back(
                    {output.path, format(">> the %s %s would replace the %s\n", output.role,
                                         output.path, link_outputs_.front().role)});
        }
    }

    // Under -s the kept assembly file may also be kvgen's temporary: it is named as kept.
    const MadeFile* made_at(const Place& place) const {
        const auto is_there = [&](const MadeFile& file) { return same_place(place, file.place); };
        for (const std::vector<MadeFile>* files : {&kept_, &made_})
            if (const auto file = std::ranges::find_if(*files, is_there); file != files->end())
                return &*file;
        return nullptr;
    }

    // The shell removes its temporaries, and what it removes must be a file of its own: through a
    // symbolic link it would remove the file that the link names.
    void check_temporary(const RoadFile& output) {
        const std::optional<EntryState> state = EntryState::of(output.path);
        if (state && !state->unless_regular().empty())
            problems_.push_back(
                {output.path,
                 format(">> the %s %s is %s, and a temporary must be a file of kvcc's own\n",
                        output.role, output.path, state->unless_regular())});
    }

    // The linker looks for it in the object directory, but the user named this one.
    void add_object(const InputFile& file) {
        const Place read("", linked_object(settings_, file));
        if (!same_place(read, Place("", file.name)))
            sources_.emplace_back("", file.name);
        linked_.push_back(read);
    }

    void add_link() {
        for (std::string& input : read_linker_words(settings_.options_of(Pass::kvbind)).inputs)
            linked_.emplace_back("", std::move(input));
        for (const RoadFile& output : link_outputs(settings_)) {
            link_outputs_.emplace_back(output.role, output.path);
            check_lock_file(link_outputs_.back());
        }
    }

    // In place of a folder's lock file an output would let other runs take the names that this
    // one holds there.
    void check_lock_file(const Place& output) {
        if (output.at && output.at->name == lock_file_name)
            problems_.push_back(
                {output.path, format(">> the %s %s would replace the lock file that holds the "
                                     "names of the runs in its folder\n",
                                     output.role, output.path)});
    }

    // An output that two roads share is named once.
    static void report(const std::vector<Place>& outputs, const std::vector<Place>& inputs,
                       std::vector<std::string>& reported, Console& console) {
        for (const Place& output : outputs) {
            const auto input = std::ranges::find_if(
                inputs, [&](const Place& input) { return same_place(output, input); });
            if (input == inputs.end() || std::ranges::find(reported, output.path) != reported.end())
                continue;
            console.print(">> the %s %s would replace the input file %s\n", output.role,
                          output.path, input->path);
            reported.push_back(output.path);
        }
    }

    const Settings& settings_;
    std::vector<Place> sources_; // what the user named, that the link does not read
    std::vector<Place> read_;    // what a road reads that no pass of it makes: --g's input
    std::vector<Place> linked_;  // what the link reads, which guards it against its outputs
    std::vector<Place> link_outputs_;
    std::vector<MadeFile> made_; // what the passes before the link write or remove, in that order
    std::vector<MadeFile> kept_; // those of them that stay
    std::vector<std::pair<std::string, std::string>> problems_; // an output, and what is wrong
};

} // namespace

bool refuses_command(const Settings& settings, Console& console) {
    return Files(settings).report(console);
}

} // namespace kavrin::shell::cc
