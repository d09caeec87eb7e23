#include "shell/name_claims.h"

#include "common/host/files.h"
#include "common/host/format.h"
#include "common/host/interrupts.h"
#include "common/host/pass_report.h"
#include "common/host/path_names.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kavrin::shell {
namespace {

// Every run that has a lock file open shares a lock on its first byte; the names lie beyond it.
constexpr off_t shared_byte = 0;
constexpr int name_bits = 62;

// How often a step that another run can undo meanwhile is tried again. Each retry means that
// another run has done a whole step of its own, so a run that gives up has met something else.
constexpr int attempts = 100;

// FNV-1a: the same on every build, so that every run finds the claims of every other.
std::uint64_t hash_of(std::string_view text) {
    constexpr std::uint64_t offset_basis = 0xcbf29ce484222325;
    constexpr std::uint64_t prime = 0x100000001b3;
    std::uint64_t hash = offset_basis;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * prime;
    return hash;
}

// Where a name lies, and what its folder calls it: the folder that the name leads to through
// symbolic links ("" or ending in '/'), and the last part as that folder compares names (folded
// where it ignores case). Nothing for a device or a pipe, or a name that names no file. Two names
// are one when this gives them one folder and one part, as they are for every check of names.
struct Place {
    std::string folder;
    std::string name;
};

std::optional<Place> place_of(const std::string& path) {
    std::optional<FilePlace> place = kavrin::place_of(path);
    if (!place)
        return std::nullopt;
    const std::string target = output_target(path).value_or(path);
    return Place{split_path(target).directory, std::move(place->name)};
}

// The byte of a lock file that holds a name: 1 to 2^62, clear of the shared one.
off_t byte_of(std::string_view name) {
    constexpr std::uint64_t names = std::uint64_t{1} << name_bits;
    return static_cast<off_t>(hash_of(name) % names) + 1;
}

struct flock lock_of(short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return lock;
}

// Without waiting; false with `errno` set when another process holds a lock in the way, or the
// host has none to give.
bool set_lock(int descriptor, short type, off_t start, off_t length) {
    struct flock lock = lock_of(type, start, length);
    return ::fcntl(descriptor, F_SETLK, &lock) == 0;
}

// Only a run that removes the file holds the shared byte against this, while it removes it.
bool wait_for_shared_byte(int descriptor) {
    struct flock lock = lock_of(F_RDLCK, shared_byte, 1);
    while (::fcntl(descriptor, F_SETLKW, &lock) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool is_same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A lock file is an empty regular file: anything else at its name is not one, and is left alone.
bool may_be_lock_file(const struct stat& file) {
    return S_ISREG(file.st_mode) && file.st_size == 0;
}

std::string not_a_lock_file(const std::string& path) {
    return format("%s is not a lock file", path);
}

// What the host refused to do with the lock file.
std::string refused(const std::string& path, int error) {
    return format("%s: %s", path, host_reason(error));
}

// The permissions of a class of users, as the shift to its bits in a mode.
constexpr int owner_class = 6;
constexpr int group_class = 3;
constexpr int others_class = 0;
constexpr mode_t read_write = S_IROTH | S_IWOTH;

// Whether a class of users may make files in a folder of this mode.
bool may_write(mode_t folder_mode, int user_class) {
    constexpr mode_t write_and_search = S_IWOTH | S_IXOTH;
    return ((folder_mode >> user_class) & write_and_search) == write_and_search;
}

// Read and write for the users who may write the folder, and nothing for anyone else. The owner
// of a new lock file is the run that made it, or as root the folder's owner; its group the
// folder's where the host allows, else the maker's, which only gets what others get too.
mode_t lock_file_mode(const struct stat& folder, const struct stat& file) {
    const auto grant = [](bool granted, int user_class) {
        return granted ? static_cast<mode_t>(read_write << user_class) : mode_t{0};
    };
    const mode_t mode = folder.st_mode;
    const bool owner = file.st_uid != folder.st_uid || may_write(mode, owner_class);
    const bool group = may_write(mode, group_class) &&
                       (file.st_gid == folder.st_gid || may_write(mode, others_class));
    return grant(owner, owner_class) | grant(group, group_class) |
           grant(may_write(mode, others_class), others_class);
}

void give_lock_file_permissions(int descriptor, const struct stat& folder) {
    const bool is_root = ::geteuid() == 0;
    (void)::fchown(descriptor, is_root ? folder.st_uid : static_cast<uid_t>(-1), folder.st_gid);
    struct stat file {};
    // A file that keeps the maker's private mode is safe, only of use to fewer runs.
    if (::fstat(descriptor, &file) == 0)
        (void)::fchmod(descriptor, lock_file_mode(folder, file));
}

// A new lock file for the folder, which appears at its name complete, with its permissions, or
// not at all: made under a private name and then linked to the lock file's, or where the file
// system has no links, renamed there unless a file stands there meanwhile. From then on a kill
// removes it while the run is alone with it, as at the end of a run.
struct Made {
    int descriptor; // -1 when not made
    int error;      // EEXIST: another run made one first
    std::optional<RemovedIfKilled> removed_if_killed;
};

Made make_lock_file(int directory, const struct stat& folder, const std::string& folder_path) {
    const InterruptsHeld held;
    for (int count = 0;; ++count) {
        const std::string name = format("%s-%d-%d.tmp", lock_file_name, ::getpid(), count);
        // Named to the program that runs this one, which removes it should a kill come first.
        if (!report_temporary(folder_path + name))
            return {-1, errno, {}};
        const int descriptor =
            ::openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     S_IRUSR | S_IWUSR);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            return {-1, errno, {}};
        give_lock_file_permissions(descriptor, folder);
        bool placed = ::linkat(directory, name.c_str(), directory, lock_file_name, 0) == 0;
        int error = errno;
        bool renamed = false;
        if (!placed && error != EEXIST) {
            renamed = ::renameat2(directory, name.c_str(), directory, lock_file_name,
                                  RENAME_NOREPLACE) == 0;
            placed = renamed;
            if (!renamed && errno == EEXIST)
                error = EEXIST;
        }
        Made made{-1, error, {}};
        if (placed)
            made = {descriptor, 0,
                    RemovedIfKilled::if_alone(folder_path + lock_file_name, descriptor)};
        if (!renamed)
            (void)::unlinkat(directory, name.c_str(), 0);
        if (!placed)
            ::close(descriptor); // private until now: nobody else can hold a lock in it
        return made;
    }
}

// The process that started `process`, as the host shows it; nothing where it does not.
std::optional<pid_t> parent_of(pid_t process) {
    const std::optional<std::string> status = read_file(format("/proc/%d/stat", process));
    // The name in parentheses may hold anything; the state and the parent follow the last ')'.
    const std::size_t end = status ? status->rfind(')') : std::string::npos;
    if (end == std::string::npos)
        return std::nullopt;
    char state = 0;
    int parent = 0;
    if (std::sscanf(status->c_str() + end + 1, " %c %d", &state, &parent) != 2 || parent <= 0)
        return std::nullopt;
    return parent;
}

// This process, or one that started it, as kvlibgen starts kvcc, maybe through a wrapper.
bool is_this_run(pid_t holder) {
    if (holder <= 0)
        return false;
    if (holder == ::getpid())
        return true;
    constexpr int generations = 64;
    std::optional<pid_t> ancestor = ::getppid();
    for (int generation = 0; ancestor && *ancestor > 1 && generation < generations; ++generation) {
        if (*ancestor == holder)
            return true;
        ancestor = parent_of(*ancestor);
    }
    return false;
}

// The name that the host gives a process, when it is plain text; any process may choose its own.
std::string program_of(pid_t process) {
    std::string name = read_file(format("/proc/%d/comm", process)).value_or("");
    if (name.ends_with('\n'))
        name.pop_back();
    const bool is_plain = std::ranges::all_of(name, [](char c) { return c >= ' ' && c <= '~'; });
    return is_plain ? name : std::string();
}

} // namespace

std::string describe(const Holder& holder) {
    if (holder.process == 0)
        return "another run in another container";
    if (holder.process < 0)
        return "another run";
    if (holder.program.empty())
        return format("process %d", holder.process);
    return format("%s (process %d)", holder.program, holder.process);
}

void NameClaims::let_go_in_hand() {
    std::erase_if(claims_, [](const Claim& claim) {
        if (claim.span != Span::in_hand)
            return false;
        (void)set_lock(claim.descriptor, F_UNLCK, claim.byte, 1);
        return true;
    });
}

// A run that can lock the whole of a lock file is alone with it: nobody else has it open, or
// they will find it gone from its name and open the one that stands there then.
void NameClaims::let_go() {
    claims_.clear();
    for (LockFile& file : lock_files_) {
        file.removed_if_killed.reset();
        struct stat opened {};
        struct stat named {};
        if (set_lock(file.descriptor, F_WRLCK, 0, 0) && ::fstat(file.descriptor, &opened) == 0 &&
            ::lstat(file.path.c_str(), &named) == 0 && is_same_file(opened, named) &&
            may_be_lock_file(named))
            (void)::unlink(file.path.c_str());
        ::close(file.descriptor);
    }
    lock_files_.clear();
    for (const int descriptor : spare_descriptors_)
        ::close(descriptor);
    spare_descriptors_.clear();
}

void NameClaims::fail(std::string reason) {
    failure_ = std::move(reason);
    let_go();
}

bool NameClaims::claim(const std::string& path, Span span) {
    if (failure_)
        return true;
    const std::optional<Place> place = place_of(path);
    if (!place)
        return true;
    const std::optional<std::size_t> index = lock_file_of(place->folder);
    if (!index)
        return true;
    const LockFile& file = lock_files_[*index];
    const off_t byte = byte_of(place->name);
    const auto same = [&](const Claim& claim) {
        return claim.file == file.identity && claim.byte == byte;
    };
    if (const auto held = std::ranges::find_if(claims_, same); held != claims_.end()) {
        if (span == Span::to_the_end)
            held->span = span;
        return true;
    }
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (set_lock(file.descriptor, F_WRLCK, byte, 1)) {
            claims_.push_back({file.identity, file.descriptor, byte, span});
            return true;
        }
        if (errno != EAGAIN && errno != EACCES) {
            fail(refused(file.path, errno));
            return true;
        }
        struct flock held = lock_of(F_WRLCK, byte, 1);
        if (::fcntl(file.descriptor, F_GETLK, &held) != 0) {
            fail(refused(file.path, errno));
            return true;
        }
        // F_UNLCK: the holder let go meanwhile.
        if (held.l_type != F_UNLCK) {
            if (is_this_run(held.l_pid))
                return true;
            refused_by_ = {held.l_pid, held.l_pid > 0 ? program_of(held.l_pid) : std::string()};
            return false;
        }
    }
    refused_by_ = {-1, {}};
    return false;
}

std::optional<std::size_t> NameClaims::lock_file_of(const std::string& folder) {
    const auto known = [&](const FileIdentity& identity) {
        const auto found = std::ranges::find(lock_files_, identity, &LockFile::folder);
        return found == lock_files_.end()
                   ? std::nullopt
                   : std::optional(static_cast<std::size_t>(found - lock_files_.begin()));
    };
    const std::string folder_name = folder.empty() ? "." : folder;
    struct stat status {};
    if (::stat(folder_name.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    if (const auto index = known({status.st_dev, status.st_ino}))
        return index;
    // The folder stays where it is while the lock file is opened, whatever happens to its name.
    const int directory = ::open(folder_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || ::fstat(directory, &status) != 0) {
        fail(refused(folder + lock_file_name, errno));
        if (directory >= 0)
            ::close(directory);
        return std::nullopt;
    }
    std::optional<std::size_t> index = known({status.st_dev, status.st_ino});
    if (!index) {
        if (std::optional<LockFile> file = open_lock_file(directory, status, folder)) {
            lock_files_.push_back(std::move(*file));
            index = lock_files_.size() - 1;
        }
    }
    ::close(directory);
    return index;
}

// The lock file of the folder open in `directory`, made if need be, its shared byte locked, and
// still at its name; nothing once failed.
std::optional<NameClaims::LockFile> NameClaims::open_lock_file(int directory,
                                                               const struct stat& folder,
                                                               const std::string& folder_path) {
    const std::string path = folder_path + lock_file_name;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        struct stat named {};
        int descriptor = -1;
        std::optional<RemovedIfKilled> removed_if_killed;
        if (::fstatat(directory, lock_file_name, &named, AT_SYMLINK_NOFOLLOW) == 0) {
            // Nothing but a lock file is opened: opening a device may move it.
            if (!may_be_lock_file(named)) {
                fail(not_a_lock_file(path));
                return std::nullopt;
            }
            descriptor = ::openat(directory, lock_file_name,
                                  O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (descriptor < 0 && errno == ENOENT)
                continue;
        } else if (errno == ENOENT) {
            Made made = make_lock_file(directory, folder, folder_path);
            if (made.error == EEXIST)
                continue;
            descriptor = made.descriptor;
            removed_if_killed = std::move(made.removed_if_killed);
            errno = made.error;
        }
        if (descriptor < 0) {
            fail(errno == ELOOP ? not_a_lock_file(path) : refused(path, errno));
            return std::nullopt;
        }
        struct stat opened {};
        const bool is_lock_file = ::fstat(descriptor, &opened) == 0 && may_be_lock_file(opened);
        if (!is_lock_file || !wait_for_shared_byte(descriptor)) {
            const std::string reason = is_lock_file ? refused(path, errno) : not_a_lock_file(path);
            removed_if_killed.reset();
            put_aside(descriptor, opened);
            fail(reason);
            return std::nullopt;
        }
        if (::fstatat(directory, lock_file_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            is_same_file(named, opened)) {
            if (!removed_if_killed)
                removed_if_killed = RemovedIfKilled::if_alone(path, descriptor);
            return LockFile{{folder.st_dev, folder.st_ino},
                            {opened.st_dev, opened.st_ino},
                            path,
                            descriptor,
                            std::move(removed_if_killed)};
        }
        // Removed by the last run that had it, or replaced meanwhile.
        removed_if_killed.reset();
        put_aside(descriptor, opened);
    }
    fail(format("%s is replaced as soon as it is opened", path));
    return std::nullopt;
}

// Closing a descriptor lets go of every lock of this process in its file: one of a file that
// another name of a lock file leads to as well stays open until the end.
void NameClaims::put_aside(int descriptor, const struct stat& file) {
    const FileIdentity identity{file.st_dev, file.st_ino};
    if (std::ranges::find(lock_files_, identity, &LockFile::identity) != lock_files_.end())
        spare_descriptors_.push_back(descriptor);
    else
        ::close(descriptor);
}

} // namespace kavrin::shell
