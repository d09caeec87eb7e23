// Files are read whole, and written so that a failure leaves nothing half-done behind, and nothing
// stale that could pass for the result of the failed run. A name that
// holds a NUL names no file, as the host would read it only up to the NUL: each function here then
// finds, makes or removes nothing, and `errno` says "No such file or directory".
#pragma once

#include "common/host/interrupts.h"
#include "common/host/text_output.h"

#include <cerrno>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kavrin {

// Nothing when the file cannot be opened or read, is a directory, or exceeds 2 GiB; then `errno`
// tells why.
std::optional<std::string> read_file(const std::string& path);

bool file_exists(const std::string& path);

// Whether `path` could be opened for writing; when not, `errno` tells why. Changes nothing.
bool can_write(const std::string& path);

// In seconds since 1970; 0 for anything but a regular file.
std::int64_t modification_time(const std::string& path);

// What tells a file from all others, however its name is spelt.
struct FileIdentity {
    std::uint64_t device;
    std::uint64_t inode;

    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// Nothing for anything but a regular file.
std::optional<FileIdentity> identity_of(const std::string& path);

// Whether both names lead to one existing regular file.
bool same_file(const std::string& a, const std::string& b);

// Where a file named `path` is, or is made: the directory that the chain of symbolic links
// starting at `path` ends in, and the last part of the name there, as that directory compares
// names. A directory that ignores case (FAT, exFAT, NTFS, SMB shares, HFS+, or one with the
// casefold attribute of ext4 and f2fs) holds `A.OBJ` and `a.obj` at one place: there the name is
// folded, in ASCII, or taken as the directory stores it where the file exists already, which
// settles the other letters too; FAT and exFAT also drop the dots at its end. The file need not
// exist, and no name is compared as it is spelt.
//
// Two names are one file exactly when they have one place. An output is renamed into place, so
// it replaces the entry that its name leads to and no other: two hard links of one file are two
// places, and an output at one leaves the file at the other as it was.
//
// Nothing for a device, a pipe or a directory, which are written directly or not at all (any
// number of outputs may go to /dev/null), nor for a name that leads nowhere: a chain of links
// that does not end, a directory that is not there or cannot be searched.
struct FilePlace {
    FileIdentity directory;
    std::string name;

    friend auto operator<=>(const FilePlace&, const FilePlace&) = default;
};

std::optional<FilePlace> place_of(const std::string& path);

// Whether both names have one place: a file there may replace the other's. This is how outputs
// are told from each other and from inputs, before any of them is written.
bool same_entry(const std::string& a, const std::string& b);

// Removes a regular file, and nothing else: an output may be /dev/null. Through a symbolic link it
// removes the file that the link names, as an output through it writes that file; the link stays.
bool remove_file(const std::string& path);

// The host's words for an error number, as strerror gives them: "No space left on device".
std::string host_reason(int error_number);

// The file that an output named `path` lands in: the end of the chain of symbolic links that
// starts at `path`, which need not exist yet. Nothing when the chain does not end, or leads
// through a directory that cannot be read.
std::optional<std::string> output_target(const std::string& path);

// Gives a file another name, in place of the file that `to` leads to, whose permissions, owner and
// group it takes as an OutputFile would. Into a device or a pipe it is copied, and then removed;
// into another file system it is written as write_file writes, and then removed. Like a commit, it
// fails when a line of the program's standard output was lost. On failure `errno` tells why.
bool move_file(const std::string& from, const std::string& to);

// Writes a whole file, or leaves none, not even the earlier one; on failure `errno` tells why.
[[nodiscard]] bool write_file(const std::string& path, std::string_view bytes);

// Writes `bytes` as an OutputFile does, but also over a file that may not be written, as long as
// its directory may: only the directory's permissions decide who may replace a file. A failure
// leaves the earlier file as it was, and `errno` tells why.
enum class ReplaceResult { done, cannot_create, cannot_write, cannot_rename };
[[nodiscard]] ReplaceResult replace_file(const std::string& path, std::string_view bytes);

bool write_all(int descriptor, std::string_view bytes);

// What an output that is not committed leaves of the file that had its name before: an earlier
// result would pass for the one that failed, so it goes, unless the program's rules keep it (an
// archive that a command could not change, an input that is being replaced).
enum class IfFailed { remove_earlier, keep_earlier };

// A file being written, so that nobody ever sees part of it: the bytes go to a temporary beside
// the file that the name leads to (through symbolic links), named by the process that writes it
// and a part drawn at random (".kv1234-5f0e9c3a81d27b46.tmp") and reported to the program that
// runs this one (host/pass_report.h), and `commit` renames the temporary
// into place once it is complete and closed. A failed write, a failed commit or an exception that
// unwinds past it removes the temporary, and then the earlier file as well unless it is to be
// kept; a kill removes only the temporary. Only the file that was there when the output was
// created is removed, never one that another process put in its place since; through a symbolic
// link it is the file that the link names, and the link stays. The name is not taken until the
// commit: `same_entry` tells outputs apart before they are made. The temporary is private until it
// is complete; in place, the file has the earlier one's permissions, owner and group where the
// host allows, or a new file's. A device or a pipe (/dev/null, /dev/full) is written directly, and
// never renamed over nor removed.
class OutputFile final : public TextOutput {
public:
    // Null when the file cannot be created, and `errno` tells why. A file that may not be written
    // is refused, as is a directory.
    static std::unique_ptr<OutputFile> create(const std::string& path,
                                              IfFailed if_failed = IfFailed::remove_earlier);
    ~OutputFile() override;

    // The name as the program was given it.
    const std::string& path() const { return path_; }

    // Whether a write has failed so far. Later writes are dropped.
    bool failed() const { return error_ != 0; }

    // The host's reason for a failed write or commit; empty while nothing has failed.
    std::string reason() const { return failed() ? host_reason(error_) : std::string(); }

    // Puts the file in place; false, and the earlier file is gone or kept as chosen, when anything
    // was not written, or a line that the program printed on its standard output was lost
    // (standard_output_lost). Then `errno` tells why, as reason() does.
    [[nodiscard]] bool commit();

private:
    friend ReplaceResult replace_file(const std::string& path, std::string_view bytes);
    friend class OutputSet;

    struct Place;
    static std::unique_ptr<OutputFile> open(const std::string& path, IfFailed if_failed,
                                            bool may_replace_read_only);
    OutputFile(std::string path, std::unique_ptr<Place> place, int descriptor);
    void drain(std::string_view bytes) override;
    void fail(int error_number);

    std::string path_;
    std::unique_ptr<Place> place_; // null for a device
    int descriptor_;               // negative once closed
    int error_ = 0;
    bool renaming_failed_ = false;
};

// Outputs that are of use only together, as the ROM files of one range, or an object and its
// listing. None is put in place before all are whole, and from the moment the first one is, a kill
// leaves each of them new or absent, never the earlier file of one beside the new file of another:
// until an output is in place, its earlier file is marked RemovedIfKilled, and only that file: a
// kill that comes just after the rename leaves the new one. Outputs that keep their
// earlier file after a failure (IfFailed::keep_earlier) belong in no set, and a device, a pipe or a
// directory is never marked.
class OutputSet {
public:
    // One that a later commit is to put in place: its earlier file goes with a kill too, from the
    // first commit on, as the file of a set not yet written would otherwise pass for its new one.
    void expect(const std::string& name);

    // One that is not to be put in place after all, as it could not be made: its earlier file is
    // no longer the set's.
    void forget(const std::string& name);

    // Writes out every file, and only when all are whole puts each in place, in order; a null one
    // stands for an output that is not made, as a map that was not asked for. Null when all are
    // in place; otherwise the file that failed, whose reason() says why (a lost line of standard
    // output fails the first of them, before any is in place). Then none of `files` is
    // left in place: those that this call put there are taken away again, and the others are left
    // to their own discard.
    [[nodiscard]] const OutputFile* commit(std::span<OutputFile* const> files);

    // Some of the set is out already, though nothing was committed, as a map printed on standard
    // output is from its first byte: from here on a kill takes the earlier file of every output
    // that is expected. The first commit does this by itself.
    void begin();

private:
    void mark(const std::string& target);

    std::vector<std::string> expected_; // as the files that they name are reached, through links
    std::vector<RemovedIfKilled> marks_;
    bool begun_ = false;
};

// An output held in memory and written whole by `commit`, so that a program may learn what it
// reads before it touches a file: an #include can name any file.
class DeferredFile final : public TextOutput {
public:
    explicit DeferredFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Writes the file; when that fails there is no file, and this is the host's reason.
    [[nodiscard]] std::optional<std::string> commit() {
        flush();
        const std::unique_ptr<OutputFile> file = OutputFile::create(path_);
        if (!file)
            return host_reason(errno);
        file->write(text_);
        return file->commit() ? std::nullopt : std::optional(file->reason());
    }

private:
    void drain(std::string_view bytes) override { text_ += bytes; }

    std::string path_;
    std::string text_;
};

} // namespace kavrin
