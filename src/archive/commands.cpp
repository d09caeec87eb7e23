/*
 * Carries out one request on one archive. The old archive is read whole at construction, and its
 * members are then visited in order and matched against the file arguments. Commands that change
 * the archive collect the surviving and new members in one string, which is written out at the end
 * only if nothing has gone wrong. Errors come in two kinds: some are printed and clear a shared
 * success flag so that the rest of the arguments are still checked, while others throw through
 * fail and end the run at once.
 */
#include "archive/commands.h"

#include "archive/failure.h"
#include "archive/file_arguments.h"
#include "archive/symbol_directory.h"
#include "common/host/files.h"
#include "common/host/path_names.h"
#include "common/host/text.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>

namespace kavrin::archiver {
namespace {

// A larger archive could not be read again.
constexpr std::size_t max_archive_size = std::numeric_limits<std::int32_t>::max();

bool changes_archive(Command command) {
    return command == Command::add || command == Command::replace || command == Command::remove;
}

// These commands may start without an archive on disk; remove may not, though it changes one too.
bool makes_members(Command command) {
    return command == Command::add || command == Command::replace;
}

// The members of the archive as it is on disk, without the symbol directory.
class OldArchive {
public:
    // Keeps a reference to `name`, which must outlive this object. A missing file is accepted
    // here, and exists() then tells the caller.
    explicit OldArchive(const std::string& name);
    OldArchive(const OldArchive&) = delete;
    OldArchive& operator=(const OldArchive&) = delete;

    bool exists() const { return bytes_.has_value(); }
    // Why it could not be read.
    std::string reason() const { return host_reason(error_); }
    std::optional<archive::Member> next_member();

private:
    // Members are initialised in this order, and it matters: reading bytes_ may set errno, error_
    // saves it before another call can change it, and reader_ is built over the finished bytes_.
    const std::string& name_;
    std::optional<std::string> bytes_;
    int error_;
    archive::Reader reader_;
};

OldArchive::OldArchive(const std::string& name)
    : name_(name), bytes_(read_file(name)), error_(bytes_ ? 0 : errno),
      reader_(bytes_ ? *bytes_ : std::string_view()) {
    // A file that is there but cannot be read must end the run. Otherwise add or replace would
    // take it for a missing archive and start a new one in its place.
    if (!bytes_ && file_exists(name))
        fail("cannot open '%s' (%s)\n", name, reason());
    if (bytes_ && !archive::has_magic(*bytes_))
        fail("'%s' not in archive format\n", name);
}

// Only a directory directly behind the magic is skipped; write_archive builds a new one from the
// members. A damaged archive ends the run here, with the member named if it is cut short.
std::optional<archive::Member> OldArchive::next_member() {
    try {
        const std::optional<archive::Member> member = reader_.next();
        const bool is_first = member && member->offset == archive::ARMAG.size();
        return is_first && member->is_directory() ? reader_.next() : member;
    } catch (const archive::Damaged& damage) {
        if (damage.fault == archive::Damaged::Fault::truncated)
            fail("phase error on %s\n", damage.member_name);
        fail("'%s' not in archive format\n", name_);
    }
}

class Archiver {
public:
    // The request must outlive the Archiver: request_, old_ and files_ all refer to its contents
    // instead of copying them.
    Archiver(const Request& request, Console& console)
        : request_(request), console_(console), old_(request.archive_name), files_(request.files) {}

    bool run();

private:
    void add();
    void replace();
    void remove();
    void extract();
    void table();

    std::optional<std::string> select(const archive::Member& member);
    void copy_member(archive::Member member);
    void add_remaining_files();
    std::optional<std::string> read_disk_file(const std::string& path);
    void add_disk_file(const std::string& path, std::string_view bytes);
    void extract_member(const archive::Member& member, const std::string& path);
    void finish_archive();
    void write_archive();
    void refuse_shared_member_names();

    void announce(std::string_view action, std::string_view name);
    void warn(std::string_view message);
    // Where the member that a file stands for is not named as the file is: cut, or in lower case.
    void note_member_name(std::string_view path, std::string_view member_name);
    void note_member_added(const std::string& member_name);
    void report_repeated_names();
    // A file named on the command line that is not in the archive, or not on disk; the host's
    // reason when it is there but cannot be read.
    void report_not_found(std::string_view name, std::string_view reason = {});

    const Request& request_;
    Console& console_;
    OldArchive old_;
    FileArguments files_;
    std::string new_members_;
    std::map<std::string, int> new_member_counts_; // by member name in lower case
    std::vector<std::string> repeated_names_;      // that files added to the old members
    std::vector<FileIdentity> extracted_;
    // Cleared by errors that do not stop the run. Once it is false, finish_archive leaves the disk
    // alone.
    bool succeeded_ = true;
};

bool Archiver::run() {
    const Command command = request_.command;
    if (!old_.exists() && !makes_members(command))
        fail("cannot open '%s' (%s)\n", request_.archive_name, old_.reason());
    if (makes_members(command))
        refuse_shared_member_names();
    // Stops before any member is handled, since only shared member names can have cleared the flag
    // so far.
    if (!succeeded_) {
        finish_archive();
        return false;
    }
    if (!old_.exists() && !request_.quiet_mode)
        console_.print("  ==>  new archive '%s'\n", request_.archive_name);

    switch (command) {
    case Command::add: add(); break;
    case Command::replace: replace(); break;
    case Command::remove: remove(); break;
    case Command::extract: extract(); break;
    case Command::table: table(); break;
    case Command::none: break;
    }
    // Add and replace have already taken their remaining arguments as new files, so what is left
    // here belongs to remove, extract or table and matched no member. This must come before
    // finish_archive: a single name not found keeps the archive from being rewritten.
    for (const std::string& name : files_.take_rest())
        report_not_found(name);
    if (changes_archive(command))
        finish_archive();
    return succeeded_;
}

// Two files that would be one member could not be told apart again, by any command.
void Archiver::refuse_shared_member_names() {
    // For example, `Sub/A.OBJ` and `a.obj` would both become `a.obj`. All such pairs are printed
    // before the run gives up.
    for (const SharedMemberName& shared : files_.sharing_a_member_name()) {
        print_error(console_, format("'%s' and '%s' would both be member '%s'\n", *shared.first,
                                     *shared.other, shared.member_name));
        succeeded_ = false;
    }
}

// A command that could not do all it was asked leaves the archive as it was, or makes none.
void Archiver::finish_archive() {
    const std::string& name = request_.archive_name;
    if (succeeded_)
        write_archive();
    else if (old_.exists())
        print_error(console_, format("'%s' not changed\n", name));
    else
        print_error(console_, format("'%s' not created\n", name));
}

// Old members go first and none is replaced, so adding `a.obj` to an archive that has one leaves
// two of that name. That is allowed, with a warning after the write.
void Archiver::add() {
    while (const std::optional<archive::Member> member = old_.next_member())
        copy_member(*member);
    add_remaining_files();
}

// A new version takes the position of the member it replaces. Without arguments, each member is
// looked for as a file in the current directory. An argument is used up by its first match, so of
// two members named `a.obj` one argument replaces the first and the second is copied. Arguments
// that match nothing are added at the end.
void Archiver::replace() {
    while (const std::optional<archive::Member> member = old_.next_member()) {
        const std::optional<std::string> path = select(*member);
        if (const std::optional<std::string> bytes = path ? read_disk_file(*path) : std::nullopt) {
            announce("replace", *path);
            add_disk_file(*path, *bytes);
        } else {
            // Also reached when the file could not be read. read_disk_file has then cleared
            // succeeded_, so this copy is not written to disk.
            copy_member(*member);
        }
    }
    add_remaining_files();
}

// Asks files_ directly instead of going through select, which without arguments would choose every
// member. Here no arguments means that nothing is deleted.
void Archiver::remove() {
    while (const std::optional<archive::Member> member = old_.next_member()) {
        if (const std::string* name = files_.take_match(member->name)) {
            announce("delete", *name);
            note_member_name(*name, member->name);
        } else {
            copy_member(*member);
        }
    }
}

// Reads no further than the last member asked for.
void Archiver::extract() {
    // all_used() is true from the start when there are no arguments, so none_given() is what keeps
    // the loop going through the whole archive.
    while (files_.none_given() || !files_.all_used()) {
        const std::optional<archive::Member> member = old_.next_member();
        if (!member)
            break;
        if (const std::optional<std::string> path = select(*member))
            extract_member(*member, *path);
    }
}

void Archiver::table() {
    console_.write("\n         FILE NAME    SIZE   DATE"
                   "\n  ----------------   -----   ------------------------\n");
    while (const std::optional<archive::Member> member = old_.next_member()) {
        if (const std::optional<std::string> path = select(*member)) {
            // The row below shows the name as the argument spells it, so the warning is where a
            // differing member name can be seen.
            note_member_name(*path, member->name);
            console_.print("  %16s   %5d   %s", file_part(*path), member->data.size(),
                           date_text(member->date));
        }
    }
}

// The file that stands for the member, if the command applies to it. Without arguments it applies
// to all, and a member's name is not trusted to lead anywhere but into the current directory.
std::optional<std::string> Archiver::select(const archive::Member& member) {
    if (files_.none_given())
        return std::string(file_part(member.name));
    // A match uses up the argument, so select may be called only once for each member.
    const std::string* argument = files_.take_match(member.name);
    return argument ? std::optional(*argument) : std::nullopt;
}

// Takes its own copy because it drops any directory part of the name. The count's key is cut and
// put in lower case as member_name_for does, so that old members and added files of one name share
// a count.
void Archiver::copy_member(archive::Member member) {
    member.name = file_part(member.name);
    archive::append_member(new_members_, member);
    ++new_member_counts_[to_lower(member.name.substr(0, archive::max_name_length))];
}

void Archiver::add_remaining_files() {
    for (const std::string& path : files_.take_rest()) {
        announce("add", path);
        if (const std::optional<std::string> bytes = read_disk_file(path)) {
            add_disk_file(path, *bytes);
            // Must follow add_disk_file, which has already counted this file: a count above 1 then
            // means that the name was there before. Files that replace a member do not come this
            // way and give no such warning.
            note_member_added(member_name_for(path));
        }
    }
}

// An empty result has already been reported and has cleared succeeded_, so callers only need to
// pass over the file. A file that does not exist is reported without a reason, any other failure
// with the host's.
std::optional<std::string> Archiver::read_disk_file(const std::string& path) {
    std::optional<std::string> bytes = read_file(path);
    if (!bytes)
        report_not_found(path, errno == ENOENT ? std::string() : host_reason(errno));
    return bytes;
}

void Archiver::add_disk_file(const std::string& path, std::string_view bytes) {
    const std::string name = member_name_for(path);
    note_member_name(path, name);
    archive::append_member(new_members_,
                           {.name = name, .date = modification_time(path), .data = bytes});
    ++new_member_counts_[name];
}

// "", "." and ".." fail as any directory does. Two members of one name are never extracted into
// one file, where the second would take the place of the first.
void Archiver::extract_member(const archive::Member& member, const std::string& path) {
    if (same_entry(path, request_.archive_name))
        fail("cannot create '%s' (it is the archive)\n", path);
    // Looked up before the file is created. A file left from before this run is not in extracted_
    // and is overwritten; one that this run wrote is refused, and the remaining members are still
    // extracted.
    const std::optional<FileIdentity> earlier = identity_of(path);
    if (earlier && std::ranges::find(extracted_, *earlier) != extracted_.end()) {
        print_error(console_, format("cannot create '%s' (it holds an earlier member)\n", path));
        succeeded_ = false;
        return;
    }
    const auto file = OutputFile::create(path);
    if (!file)
        fail("cannot create '%s' (%s)\n", path, host_reason(errno));
    announce("extract", path);
    note_member_name(path, member.name);
    file->write(member.data);
    if (!file->commit())
        fail("write error on '%s' (%s)\n", path, file->reason());
    // Recorded only after the commit, when the finished file stands under its path.
    if (const std::optional<FileIdentity> made = identity_of(path))
        extracted_.push_back(*made);
}

void Archiver::write_archive() {
    const std::string& name = request_.archive_name;
    // The directory entries point into new_members_, so it must stay unchanged until make_archive
    // has joined the two.
    const std::string bytes = archive::make_archive(
        new_members_, build_symbol_directory(new_members_, request_, console_));
    if (!request_.quiet_mode)
        console_.print("  ==>  building archive '%s'\n", name);
    // Checked before replace_file, so an archive that is too large leaves the old one in place.
    if (bytes.size() > max_archive_size)
        fail("write error on '%s' (an archive holds at most 2 GiB)\n", name);
    const ReplaceResult result = replace_file(name, bytes);
    // Saved at once, because the printing below could change errno.
    const std::string reason = host_reason(errno);
    switch (result) {
    case ReplaceResult::done: report_repeated_names(); break;
    case ReplaceResult::cannot_create: fail("cannot open '%s' (%s)\n", name, reason);
    case ReplaceResult::cannot_write: fail("write error on '%s' (%s)\n", name, reason);
    // Unlike the two cases above, this one does not throw: it clears succeeded_, which run then
    // returns.
    case ReplaceResult::cannot_rename:
        console_.print(">> Could not create archive (%s)\n", reason);
        succeeded_ = false;
        break;
    }
}

void Archiver::announce(std::string_view action, std::string_view name) {
    if (request_.verbose)
        console_.print("  ==>  %s '%s'\n", action, name);
}

void Archiver::warn(std::string_view message) {
    console_.print("  -->  warning: %s", message);
}

// The comparison is exact, so `Sub/ABC.OBJ` stored as `abc.obj` gives a warning and `Sub/abc.obj`
// does not.
void Archiver::note_member_name(std::string_view path, std::string_view member_name) {
    if (own_name(path) != member_name)
        warn(format("'%s' is named '%s' in the archive\n", path, member_name));
}

// Adds a name at most once, however many members share it, so that it gets one warning with the
// final count.
void Archiver::note_member_added(const std::string& member_name) {
    if (new_member_counts_[member_name] > 1 &&
        std::ranges::find(repeated_names_, member_name) == repeated_names_.end())
        repeated_names_.push_back(member_name);
}

// Said once the archive holds them.
void Archiver::report_repeated_names() {
    for (const std::string& name : repeated_names_) {
        warn(format("'%s' now holds %d members named '%s'\n", request_.archive_name,
                    new_member_counts_[name], name));
    }
}

// Lets the run go on, so that one run reports all the missing names.
void Archiver::report_not_found(std::string_view name, std::string_view reason) {
    print_error(console_, reason.empty() ? format("'%s' not found\n", name)
                                         : format("'%s' not found (%s)\n", name, reason));
    succeeded_ = false;
}

} // namespace

bool run_command(const Request& request, Console& console) {
    return Archiver(request, console).run();
}

} // namespace kavrin::archiver
