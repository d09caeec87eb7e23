#include "common/host/files.h"

#include "common/host/console.h"
#include "common/host/format.h"
#include "common/host/interrupts.h"
#include "common/host/pass_report.h"
#include "common/host/path_names.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace kavrin {
namespace {

constexpr mode_t new_file_mode = 0666;
constexpr mode_t private_file_mode = 0600;
constexpr mode_t permission_bits = 07777;
constexpr std::size_t largest_input = std::size_t{1} << 31;
// As many links in a row as the host follows when it opens a file.
constexpr int max_links_followed = 40;
// Of a temporary's name: 64 bits, beside the process's number.
constexpr std::size_t temporary_random_bytes = 8;
constexpr std::string_view temporary_suffix = ".tmp";

class Descriptor {
public:
    explicit Descriptor(int number) : number_(number) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }

    int get() const { return number_; }
    bool close() { return number_ < 0 || ::close(std::exchange(number_, -1)) == 0; }

private:
    int number_;
};

// The host reads a name only up to its first NUL, and so would find another file: such a name names
// none. False, with `errno` set, for it.
bool names_a_file(const std::string& path) {
    if (path.find('\0') == std::string::npos)
        return true;
    errno = ENOENT;
    return false;
}

std::optional<struct stat> regular_file_status(const std::string& path) {
    struct stat status {};
    if (!names_a_file(path) || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status;
}

// Keeps `errno` as a failure left it, across the clean-up after it.
class ErrorKept {
public:
    ErrorKept() : number_(errno) {}
    ErrorKept(const ErrorKept&) = delete;
    ErrorKept& operator=(const ErrorKept&) = delete;
    ~ErrorKept() { errno = number_; }

    int number() const { return number_; }

private:
    int number_;
};

std::optional<std::string> read_link(const std::string& path) {
    std::string text(PATH_MAX, '\0');
    const ssize_t size = ::readlink(path.c_str(), text.data(), text.size());
    if (size < 0)
        return std::nullopt;
    if (static_cast<std::size_t>(size) == text.size()) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    text.resize(size);
    return text;
}

// The bits that the host takes away from the mode of a file that a program makes. The host shows
// them without changing them; only where it does not is the mask set and put back.
mode_t creation_mask() {
    if (const std::optional<std::string> status = read_file("/proc/self/status")) {
        constexpr std::string_view field = "\nUmask:\t";
        constexpr int octal = 8;
        if (const std::size_t at = status->find(field); at != std::string::npos)
            return static_cast<mode_t>(
                std::strtoul(status->c_str() + at + field.size(), nullptr, octal));
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// What a file that takes the place of an earlier one keeps of it: the owner and the group where the
// host lets `change_owner` give them, and the permissions; but as a write by another would, a new
// owner drops the set-user and set-group bits. Returns the permissions, which the file is to get
// once it is whole.
template <typename ChangeOwner>
mode_t take_over(const struct stat& earlier, ChangeOwner change_owner) {
    const bool owned = change_owner(earlier.st_uid, earlier.st_gid);
    if (!owned)
        (void)change_owner(static_cast<uid_t>(-1), earlier.st_gid);
    const mode_t kept = owned ? permission_bits : permission_bits & ~(S_ISUID | S_ISGID);
    return earlier.st_mode & kept;
}

// Creates a private file beside `path` whose name no other process can have chosen: the process's
// number and a part drawn at random. It is marked before it exists, so that no kill can come
// between, and reported to the program that runs this one, so that a kill that no program can
// catch leaves nothing that the runner does not know of.
int create_temporary_beside(const std::string& path, std::optional<RemovedIfKilled>& marked) {
    for (;;) {
        const std::optional<std::string> unique = random_text(temporary_random_bytes);
        if (!unique)
            return -1;
        marked.emplace(format("%s.kv%d-%s%s", split_path(path).directory, ::getpid(), *unique,
                              temporary_suffix));
        int descriptor = -1;
        if (report_temporary(marked->path()))
            descriptor = ::open(marked->path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                private_file_mode);
        if (descriptor >= 0)
            return descriptor;
        const ErrorKept error;
        marked.reset();
        if (error.number() != EEXIST)
            return descriptor;
    }
}

// Where the bytes of an output go.
struct Destination {
    std::string target; // the regular file at the end of the links, which need not exist yet
    bool is_direct;     // a device or a pipe, or a name that only the host can follow
};

// Nothing, with `errno` set, for a directory or a name that leads nowhere.
std::optional<Destination> destination_of(const std::string& path) {
    if (!names_a_file(path))
        return std::nullopt;
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT)
        return std::nullopt;
    if (exists && S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return std::nullopt;
    }
    if (exists && !S_ISREG(status.st_mode))
        return Destination{path, true};
    const std::optional<std::string> target = output_target(path);
    if (!target)
        return std::nullopt;
    // A link of the host's own, as /dev/stdout, may name no file that a rename could reach.
    struct stat found {};
    if (exists && (::stat(target->c_str(), &found) != 0 || found.st_dev != status.st_dev ||
                   found.st_ino != status.st_ino))
        return Destination{path, true};
    return Destination{*target, false};
}

// How a directory compares the last parts of names.
enum class NameRule : std::uint8_t {
    as_spelt,
    folded,         // regardless of case
    folded_trimmed, // and without the dots at its end, which FAT and exFAT drop
};

struct FileSystemRule {
    std::uint32_t magic; // statfs's f_type
    NameRule rule;
};

constexpr FileSystemRule case_blind_file_systems[] = {
    {0x4d44, NameRule::folded_trimmed},     // FAT: msdos, vfat
    {0x2011bab0, NameRule::folded_trimmed}, // exFAT
    {0x5346544e, NameRule::folded},         // NTFS
    {0x7366746e, NameRule::folded},         // ntfs3
    {0x482b, NameRule::folded},             // HFS+
    {0xff534d42, NameRule::folded},         // CIFS
    {0xfe534d42, NameRule::folded},         // SMB2
    {0x517b, NameRule::folded},             // SMB
};

// Whether the directory holds `A.OBJ` and `a.obj` at one name: by its file system, or by its own
// casefold attribute. Where that cannot be read, as in a directory that may be searched but not
// read, names are taken as spelt.
NameRule name_rule_of(const std::string& directory) {
    struct statfs system {};
    if (::statfs(directory.c_str(), &system) != 0)
        return NameRule::as_spelt;
    const auto* known = std::ranges::find(
        case_blind_file_systems, static_cast<std::uint32_t>(system.f_type), &FileSystemRule::magic);
    if (known != std::end(case_blind_file_systems))
        return known->rule;
    const Descriptor folder(
        ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    int flags = 0;
    const bool folds = folder.get() >= 0 && ::ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
                       (flags & FS_CASEFOLD_FL) != 0;
    return folds ? NameRule::folded : NameRule::as_spelt;
}

std::string fold_ascii(std::string name) {
    std::ranges::transform(name, name.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return name;
}

// The name under which a directory that folds case keeps the file `inode` that `name` reaches:
// its only entry, or of several hard links the one that `name` spells. `name` where the
// directory cannot be read.
std::string stored_name(const std::string& directory, ino_t inode, const std::string& name) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(directory.c_str()), ::closedir);
    if (!folder)
        return name;
    std::vector<std::string> entries;
    while (const dirent* entry = ::readdir(folder.get()))
        if (entry->d_ino == inode)
            entries.emplace_back(entry->d_name);
    if (entries.size() == 1)
        return entries.front();
    const auto spelt = std::ranges::find(entries, fold_ascii(name), fold_ascii);
    return spelt != entries.end() ? *spelt : name;
}

// The whole of an open file, from where it stands.
std::optional<std::string> read_descriptor(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    if (S_ISDIR(status.st_mode) || static_cast<std::size_t>(status.st_size) >= largest_input) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EFBIG;
        return std::nullopt;
    }

    // The size is only a hint: a pipe has none. The spare byte lets the last read find the end.
    std::string bytes(status.st_size + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        const ssize_t count = ::read(descriptor, bytes.data() + used, bytes.size() - used);
        if (count == 0)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if ((used += count) >= largest_input) {
            errno = EFBIG;
            return std::nullopt;
        }
        if (used == bytes.size())
            bytes.resize(2 * used);
    }
    bytes.resize(used);
    return bytes;
}

} // namespace

std::optional<std::string> read_file(const std::string& path) {
    if (!names_a_file(path))
        return std::nullopt;
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    return read_descriptor(file.get());
}

bool file_exists(const std::string& path) {
    return names_a_file(path) && ::access(path.c_str(), F_OK) == 0;
}

bool can_write(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    const std::optional<Destination> destination = destination_of(path);
    if (!destination)
        return false;
    if (destination->is_direct)
        return ::access(path.c_str(), W_OK) == 0;
    const std::string& target = destination->target;
    if (file_exists(target) && ::access(target.c_str(), W_OK) != 0)
        return false;
    // The temporary that replaces a regular file is made in its directory.
    return ::access((split_path(target).directory + ".").c_str(), W_OK) == 0;
}

std::int64_t modification_time(const std::string& path) {
    const auto status = regular_file_status(path);
    return status ? status->st_mtime : 0;
}

std::optional<FileIdentity> identity_of(const std::string& path) {
    const auto status = regular_file_status(path);
    return status ? std::optional(FileIdentity{status->st_dev, status->st_ino}) : std::nullopt;
}

bool same_file(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = identity_of(a);
    return first && first == identity_of(b);
}

std::optional<FilePlace> place_of(const std::string& path) {
    // What is written directly has no place: as destination_of, a device, a pipe, or a link of
    // the host's own (/dev/stdout into a pipe) that names no file that a rename could reach.
    const std::optional<Destination> destination = destination_of(path);
    if (!destination || destination->is_direct || file_part(destination->target).empty())
        return std::nullopt;
    const std::string* target = &destination->target;
    struct stat file {};
    const bool exists = ::stat(target->c_str(), &file) == 0;
    if (exists ? !S_ISREG(file.st_mode) : errno != ENOENT)
        return std::nullopt;
    const std::string directory = split_path(*target).directory + ".";
    struct stat folder {};
    if (::stat(directory.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return std::nullopt;
    std::string name(file_part(*target));
    const NameRule rule = name_rule_of(directory);
    if (rule != NameRule::as_spelt) {
        if (exists)
            name = stored_name(directory, file.st_ino, name);
        name = fold_ascii(name);
    }
    if (rule == NameRule::folded_trimmed && name.find_first_not_of('.') != std::string::npos)
        name.erase(name.find_last_not_of('.') + 1);
    return FilePlace{{folder.st_dev, folder.st_ino}, std::move(name)};
}

bool same_entry(const std::string& first, const std::string& second) {
    const std::optional<FilePlace> place = place_of(first);
    return place && place == place_of(second);
}

bool remove_file(const std::string& path) {
    const std::optional<std::string> target = output_target(path);
    return target && regular_file_status(*target) && ::unlink(target->c_str()) == 0;
}

std::string host_reason(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

std::optional<std::string> output_target(const std::string& path) {
    if (!names_a_file(path))
        return std::nullopt;
    std::string name = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0)
            return errno == ENOENT ? std::optional(name) : std::nullopt;
        if (!S_ISLNK(status.st_mode))
            return name;
        if (links == max_links_followed) {
            errno = ELOOP;
            return std::nullopt;
        }
        const std::optional<std::string> text = read_link(name);
        if (!text)
            return std::nullopt;
        name = text->starts_with('/') ? *text : split_path(name).directory + *text;
    }
}

bool move_file(const std::string& from, const std::string& to) {
    if (const std::optional<int> error = standard_output_lost()) {
        errno = *error;
        return false;
    }
    const std::optional<Destination> destination = destination_of(to);
    if (!names_a_file(from) || !destination)
        return false;
    // Opened before it takes the earlier file's mode, which may let nobody read it, so that it can
    // still be copied where it cannot be renamed.
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        return false;
    if (!destination->is_direct) {
        // It keeps of the earlier file what an output written there would.
        if (const std::optional<struct stat> earlier = regular_file_status(destination->target))
            (void)::fchmod(source.get(), take_over(*earlier, [&](uid_t owner, gid_t group) {
                               return ::fchown(source.get(), owner, group) == 0;
                           }));
        if (std::rename(from.c_str(), destination->target.c_str()) == 0)
            return true;
        // Into another file system it is copied, as into a device, but whole into place, where
        // the copy is given the earlier file's mode once it is whole.
        if (errno != EXDEV)
            return false;
    }
    const std::optional<std::string> bytes = read_descriptor(source.get());
    return bytes && write_file(to, *bytes) && remove_file(from);
}

bool write_file(const std::string& path, std::string_view bytes) {
    const auto file = OutputFile::create(path);
    if (!file)
        return false;
    file->write(bytes);
    return file->commit();
}

ReplaceResult replace_file(const std::string& path, std::string_view bytes) {
    const auto file = OutputFile::open(path, IfFailed::keep_earlier, true);
    if (!file)
        return ReplaceResult::cannot_create;
    file->write(bytes);
    if (file->commit())
        return ReplaceResult::done;
    return file->renaming_failed_ ? ReplaceResult::cannot_rename : ReplaceResult::cannot_write;
}

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(count);
        } else if (count == 0) {
            errno = EIO;
            return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Where a regular file is written: its temporary, and what it replaces.
struct OutputFile::Place {
    std::string target;
    IfFailed if_failed = IfFailed::remove_earlier;
    std::optional<RemovedIfKilled> temporary;
    int descriptor = -1; // of the temporary
    // The file that had the name when the output was created, if any.
    std::optional<FileIdentity> earlier;
    mode_t final_mode = 0;

    // False, with `errno` set, when the file may not be written.
    bool claim(bool may_replace_read_only) {
        struct stat status {};
        const bool exists = ::stat(target.c_str(), &status) == 0;
        if (!exists && errno != ENOENT)
            return false;
        if (exists && !may_replace_read_only &&
            ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return false;
        descriptor = create_temporary_beside(target, temporary);
        if (descriptor < 0)
            return false;
        if (!exists) {
            final_mode = new_file_mode & ~creation_mask();
            return true;
        }
        earlier = FileIdentity{status.st_dev, status.st_ino};
        final_mode = take_over(status, [&](uid_t owner, gid_t group) {
            return ::fchown(descriptor, owner, group) == 0;
        });
        return true;
    }

    // Leaves the earlier file, or none, as chosen: never a temporary.
    void discard() {
        if (temporary)
            ::unlink(temporary->path().c_str());
        temporary.reset();
        // Only the file that this output was to replace: another may have been put there since.
        if (if_failed == IfFailed::remove_earlier && earlier && identity_of(target) == earlier)
            ::unlink(target.c_str());
    }
};

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, IfFailed if_failed) {
    return open(path, if_failed, false);
}

std::unique_ptr<OutputFile> OutputFile::open(const std::string& path, IfFailed if_failed,
                                             bool may_replace_read_only) {
    const std::optional<Destination> destination = destination_of(path);
    if (!destination)
        return nullptr;
    if (destination->is_direct) {
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (descriptor < 0)
            return nullptr;
        return std::unique_ptr<OutputFile>(new OutputFile(path, nullptr, descriptor));
    }

    auto place = std::make_unique<Place>();
    place->target = destination->target;
    place->if_failed = if_failed;
    if (!place->claim(may_replace_read_only))
        return nullptr;
    const int descriptor = place->descriptor;
    return std::unique_ptr<OutputFile>(new OutputFile(path, std::move(place), descriptor));
}

OutputFile::OutputFile(std::string path, std::unique_ptr<Place> place, int descriptor)
    : path_(std::move(path)), place_(std::move(place)), descriptor_(descriptor) {}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (place_)
        place_->discard();
}

bool OutputFile::commit() {
    if (descriptor_ < 0)
        return !failed();
    flush();
    // What the program printed is part of its run: lost, it fails the output as a failed write.
    if (const std::optional<int> error = standard_output_lost())
        fail(*error);
    // Complete: only now may others read it, as they may read the file that it replaces.
    if (place_ && !failed())
        (void)::fchmod(descriptor_, place_->final_mode);
    if (::close(std::exchange(descriptor_, -1)) != 0)
        fail(errno);
    if (!place_) {
        if (failed())
            errno = error_;
        return !failed();
    }
    if (!failed() && std::rename(place_->temporary->path().c_str(), place_->target.c_str()) != 0) {
        fail(errno);
        renaming_failed_ = true;
    }
    if (failed()) {
        place_->discard();
        errno = error_;
    } else {
        // Whole and in place: a kill from now on leaves it.
        place_->temporary.reset();
    }
    place_.reset();
    return !failed();
}

void OutputFile::drain(std::string_view bytes) {
    if (!failed() && !write_all(descriptor_, bytes))
        fail(errno);
}

void OutputFile::fail(int error_number) {
    if (!failed())
        error_ = error_number != 0 ? error_number : EIO;
}

void OutputSet::expect(const std::string& name) {
    const std::optional<std::string> target = output_target(name);
    if (!target || std::ranges::find(expected_, *target) != expected_.end())
        return;
    expected_.push_back(*target);
    if (begun_)
        mark(*target);
}

void OutputSet::forget(const std::string& name) {
    const std::optional<std::string> target = output_target(name);
    if (!target)
        return;
    std::erase(expected_, *target);
    std::erase_if(marks_, [&](const RemovedIfKilled& mark) { return mark.path() == *target; });
}

void OutputSet::mark(const std::string& target) {
    const auto is_target = [&](const RemovedIfKilled& mark) { return mark.path() == target; };
    // The earlier file only: once the new one is renamed over it, a kill leaves that in place.
    if (identity_of(target) && std::ranges::none_of(marks_, is_target))
        marks_.push_back(RemovedIfKilled::while_same(target));
}

void OutputSet::begin() {
    begun_ = true;
    for (const std::string& target : expected_)
        mark(target);
}

const OutputFile* OutputSet::commit(std::span<OutputFile* const> given) {
    std::vector<OutputFile*> files;
    std::ranges::copy_if(given, std::back_inserter(files), std::identity());
    for (OutputFile* file : files) {
        file->flush();
        if (file->failed())
            return file;
    }
    // Before any is in place, as for a write of one of them.
    if (const std::optional<int> error = standard_output_lost(); error && !files.empty()) {
        files.front()->fail(*error);
        return files.front();
    }
    // Where each goes, and what it is, before commit forgets both.
    struct Placing {
        std::string target;
        std::optional<FileIdentity> written;
    };
    std::vector<Placing> placings;
    for (const OutputFile* file : files)
        if (const OutputFile::Place* place = file->place_.get();
            place && place->if_failed == IfFailed::remove_earlier) {
            placings.push_back({place->target, identity_of(place->temporary->path())});
            expected_.push_back(place->target);
        }
    // From here on a kill may find some of the set in place.
    if (!begun_)
        begin();
    else
        for (const Placing& placing : placings)
            mark(placing.target);

    for (std::size_t done = 0; done < files.size(); ++done) {
        if (!files[done]->commit()) {
            const ErrorKept error;
            for (const Placing& placing : placings)
                if (placing.written && identity_of(placing.target) == placing.written)
                    ::unlink(placing.target.c_str());
            return files[done];
        }
    }
    // Whole and in place: a kill from now on leaves them.
    for (const Placing& placing : placings)
        forget(placing.target);
    return nullptr;
}

} // namespace kavrin
