#include "shell/libgen/library_builder.h"

#include "common/archive/archive.h"
#include "common/host/files.h"
#include "common/host/interrupts.h"
#include "common/host/path_names.h"
#include "common/host/program_runner.h"
#include "shell/leftovers.h"
#include "shell/libgen/source_archive.h"
#include "shell/name_claims.h"

#include <cerrno>
#include <map>
#include <utility>

namespace kavrin::shell::libgen {
namespace {

void report(Console& console, const Failure& failure) {
    if (!failure.message.empty())
        console.print("\n>> %s\n", failure.message);
}

void report_existing(Console& console, const std::string& name) {
    console.print("\n>> File \"%s\" already exists\n", name);
}

class LibraryBuilder {
public:
    LibraryBuilder(const Job& job, const Settings& settings, Console& console, RunState& run)
        : archive_(job.archive), library_(job.library ? add_default_extension(*job.library, "lib")
                                                      : replace_extension(job.archive, "lib")),
          settings_(settings), console_(console), run_(run), runner_(console, settings.echo_level) {
    }

    // Throws Failure while nothing has been extracted yet.
    Outcome run() {
        const std::string bytes = read_archive();
        if (library_is_in_the_way())
            return Outcome::refused;
        if (!settings_.quiet_build)
            console_.print(" Building archive \"%s\" --> \"%s\"\n", archive_, library_);
        const MemberTable table = read_member_table(bytes, archive_);
        const std::vector<SourceMember>& members = table.members;
        // Both are reported, whatever the first finds.
        const bool names_are_clear = report_passed_over(table.passed_over);
        if (!report_shared_files(members) || !names_are_clear || !claim_files(members)) {
            report_not_built();
            return Outcome::refused;
        }
        refuse_library_among(members);
        if (!settings_.skip_overwrite_check)
            refuse_to_overwrite(members);

        const bool built = try_to_build(members);
        library_cleanup(built);
        return built ? Outcome::built : Outcome::failed;
    }

private:
    std::string read_archive() const {
        std::optional<std::string> bytes = read_file(archive_);
        if (!bytes)
            throw Failure{format("Cannot open archive \"%s\": %s", archive_, host_reason(errno))};
        if (!archive::has_magic(*bytes))
            throw Failure{format("File \"%s\" not an archive", archive_)};
        return std::move(*bytes);
    }

    bool library_is_in_the_way() {
        if (settings_.skip_overwrite_check ? !same_entry(library_, archive_)
                                           : !file_exists(library_))
            return false;
        report_existing(console_, library_);
        report_not_built();
        return true;
    }

    void report_not_built() { console_.print("\n>> Cannot build \"%s\"\n", archive_); }

    // A member that is neither a source nor a header is left out of the library. A name that fills
    // its header may have lost the end of a source's name, extension and all, and then what the
    // member is cannot be told: rather no library than one that lacks it. False then.
    bool report_passed_over(const std::vector<std::string>& names) const {
        bool may_be_cut = false;
        for (const std::string& name : names) {
            if (name.size() < archive::max_name_length) {
                console_.print(">> Member \"%s\" is not a source or a header (passed over)\n",
                               name);
            } else {
                console_.print("\n>> Member \"%s\" may be a source whose name was cut to %d "
                               "characters\n",
                               name, archive::max_name_length);
                may_be_cut = true;
            }
        }
        return !may_be_cut;
    }

    // Two members whose builds make one file (x.c and x.asm make x.obj, and x.c makes x.asm too)
    // would replace each other's, a kept source or an object of the library among them. False
    // when there are any.
    bool report_shared_files(const std::vector<SourceMember>& members) const {
        std::map<std::string, const SourceMember*> maker;
        bool shared = false;
        for (const SourceMember& member : members) {
            if (member.kind == MemberKind::header && !settings_.extract_headers)
                continue;
            for (const std::string& name : member.files()) {
                const auto [earlier, is_new] = maker.emplace(name, &member);
                if (is_new || earlier->second == &member)
                    continue;
                console_.print("\n>> Members \"%s\" and \"%s\" would both make the file \"%s\"\n",
                               earlier->second->name, member.name, name);
                shared = true;
                break;
            }
        }
        return !shared;
    }

    // The files that this build extracts and reads back, and those that the compiler makes of a
    // member, which a library built at the same time from another archive, or a run of the
    // compiler there, may have too. Held from the start, they cannot stop the build halfway, and
    // the compiler finds its own held by its parent. False when one is held.
    bool claim_files(const std::vector<SourceMember>& members) {
        for (const SourceMember& member : members) {
            if (member.kind == MemberKind::header && !settings_.extract_headers)
                continue;
            for (const std::string& name : member.files()) {
                if (claims_.claim(name))
                    continue;
                console_.print("\n>> File \"%s\" is in use by %s\n", name,
                               describe(claims_.refused_by()));
                return false;
            }
        }
        if (claims_.failure() && !std::exchange(run_.told_unclaimed, true))
            console_.print("\n>> Files cannot be held against other runs: %s\n",
                           *claims_.failure());
        return true;
    }

    // Whatever --k says: the build would replace or remove its own library, or a header that it
    // reads, be it extracted or the user's own.
    void refuse_library_among(const std::vector<SourceMember>& members) const {
        for (const SourceMember& member : members)
            for (const std::string& name : member.files())
                if (same_entry(name, library_))
                    throw Failure{format("Library \"%s\" is named like a file that its build makes",
                                         library_)};
    }

    void refuse_to_overwrite(const std::vector<SourceMember>& members) {
        bool found = false;
        for (const SourceMember& member : members) {
            if (member.kind == MemberKind::header && !settings_.extract_headers)
                continue;
            for (const std::string& name : member.files()) {
                if (file_exists(name)) {
                    report_existing(console_, name);
                    found = true;
                }
            }
        }
        if (found)
            throw Failure{"Directory contains files which would be overwritten\n"
                          "   if the archive is built.  Move/delete the files, or\n"
                          "   use the --k option which will overwrite them"};
    }

    bool try_to_build(const std::vector<SourceMember>& members) {
        try {
            if (settings_.extract_headers)
                extract_headers(members);
            write_library(members);
            return run("kvpack", {"-aq", library_});
        } catch (const Failure& failure) {
            report(console_, failure);
            return false;
        } catch (const CannotStart&) {
            return false;
        }
    }

    // A child that dies of a signal has not judged its input, and may be the first sign of a
    // machine out of memory: that is said, and the build fails as for any failed child. Killed
    // outright, it leaves what it was writing under a temporary name, which it reported.
    bool run(const std::string& program, const std::vector<std::string>& arguments) {
        const bool succeeded = runner_.run_program(program, arguments);
        if (runner_.killing_signal()) {
            (void)remove_leftovers(runner_.report());
            throw Failure{runner_.killed_text(program)};
        }
        return succeeded;
    }

    void extract_headers(const std::vector<SourceMember>& members) {
        if (settings_.echo_level > 0)
            console_.write("\n Extracting header files...\n");
        for (const SourceMember& member : members) {
            if (member.kind == MemberKind::header) {
                extract(member);
                headers_.push_back(member.name);
            }
        }
    }

    void extract(const SourceMember& member) {
        const auto refuse = [&](std::string_view reason) {
            throw Failure{format("Cannot create \"%s\": %s", member.name, reason)};
        };
        for (const std::string& name : member.files())
            if (same_entry(name, archive_))
                refuse(name == member.name ? "it is the archive"
                                           : "its build would replace the archive");
        const auto file = OutputFile::create(member.name);
        if (!file)
            refuse(host_reason(errno));
        // Until it is put in place, the file guards itself.
        removed_if_killed_.emplace_back(member.name);
        file->write(member.text);
        if (!file->commit())
            throw Failure{format("Cannot write \"%s\": %s", member.name, file->reason())};
    }

    void write_library(const std::vector<SourceMember>& members) {
        const auto output = OutputFile::create(library_);
        if (!output)
            throw Failure{
                format("Cannot create output archive \"%s\": %s", library_, host_reason(errno))};
        // Through a symbolic link, the library is the file that it names, and the link stays.
        library_file_ = output_target(library_).value_or(library_);

        std::string objects;
        for (const SourceMember& member : members)
            if (member.kind != MemberKind::header)
                compile_into(objects, member);
        output->write(archive::make_archive(objects));
        // It is not finished until kvpack has given it a directory.
        const InterruptsHeld held;
        if (!output->commit())
            throw Failure{
                format("Cannot write output archive \"%s\": %s", library_, output->reason())};
        removed_if_killed_.emplace_back(*library_file_);
    }

    void compile_into(std::string& objects, const SourceMember& member) {
        extract(member);
        work_files_ = member.files();
        for (const std::string& name : work_files_)
            if (name != member.name)
                removed_if_killed_.emplace_back(name);
        std::vector<std::string> arguments = settings_.pass_argv;
        arguments.push_back(as_operand(member.name));
        if (!run("kvcc", arguments))
            throw Failure();

        const std::string name = member.object_name();
        const std::optional<std::string> object = read_file(name);
        if (!object)
            throw Failure{format("Cannot find \"%s\", aborting", name)};
        // A member's name is cut to fit its header. Every source name fits, so what is cut is
        // the end of ".obj", never the part that tells two objects apart.
        if (name.size() > archive::max_name_length)
            console_.print(">> Object \"%s\" is named \"%s\" in the library\n", name,
                           name.substr(0, archive::max_name_length));
        archive::append_member(objects,
                               {.name = name, .date = modification_time(name), .data = *object});

        remove_file(name);
        if (settings_.keep_sources)
            sources_.push_back(member.name);
        else
            remove_file(member.name);
        work_files_.clear();
    }

    void library_cleanup(bool built) {
        if (!built || !settings_.keep_headers)
            remove_files(headers_);
        if (built)
            return;
        remove_files(sources_);
        remove_files(work_files_);
        if (library_file_)
            remove_file(*library_file_);
        console_.print("\n>> Archive \"%s\" not built\n", library_);
    }

    static void remove_files(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            remove_file(name);
    }

    std::string archive_;
    std::string library_;
    const Settings& settings_;
    Console& console_;
    RunState& run_;
    ProgramRunner runner_;

    // What this run has put into the directory, and so may take out again.
    std::vector<std::string> headers_;
    std::vector<std::string> sources_;
    std::vector<std::string> work_files_;     // of the member being compiled
    std::optional<std::string> library_file_; // once made
    // All of that, and the library until it is finished: a kill leaves none of it.
    std::vector<RemovedIfKilled> removed_if_killed_;
    NameClaims claims_;
};

} // namespace

Outcome build_library(const Job& job, const Settings& settings, Console& console, RunState& run) {
    try {
        return LibraryBuilder(job, settings, console, run).run();
    } catch (const Failure& failure) {
        report(console, failure);
        return Outcome::failed;
    }
}

} // namespace kavrin::shell::libgen
