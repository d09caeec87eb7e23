#include "common/host/files.h"

#include "common/host/path_names.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kavrin {
namespace {

constexpr mode_t new_file_mode = 0666;
constexpr mode_t permission_bits = 07777;
constexpr std::size_t largest_input = std::size_t{1} << 31;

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

std::optional<struct stat> regular_file_status(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status;
}

// Creates a file that no other run uses, in the directory of `path`, and sets `name` to it.
int create_temporary_beside(const std::string& path, std::string& name) {
    for (int attempt = 0;; ++attempt) {
        name = format("%s.kv%d-%d.tmp", split_path(path).directory, ::getpid(), attempt);
        const int descriptor =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, new_file_mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
}

} // namespace

std::optional<std::string> read_file(const std::string& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) >= largest_input)
        return std::nullopt;

    // The size is only a hint: a pipe has none. The spare byte lets the last read find the end.
    std::string bytes(status.st_size + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        const ssize_t count = ::read(file.get(), bytes.data() + used, bytes.size() - used);
        if (count == 0)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 || (used += count) >= largest_input)
            return std::nullopt;
        if (used == bytes.size())
            bytes.resize(2 * used);
    }
    bytes.resize(used);
    return bytes;
}

bool file_exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

bool can_write(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0)
        return !S_ISDIR(status.st_mode) && ::access(path.c_str(), W_OK) == 0;
    return !path.empty() && ::access((split_path(path).directory + ".").c_str(), W_OK) == 0;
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

bool same_entry(const std::string& a, const std::string& b) {
    const auto directory_of = [](const std::string& path) {
        struct stat status {};
        const bool found = ::stat((split_path(path).directory + ".").c_str(), &status) == 0;
        return found ? std::optional(FileIdentity{status.st_dev, status.st_ino}) : std::nullopt;
    };
    if (same_file(a, b))
        return true;
    const std::optional<FileIdentity> directory = directory_of(a);
    return !file_part(a).empty() && file_part(a) == file_part(b) && directory &&
           directory == directory_of(b);
}

bool remove_file(const std::string& path) {
    return regular_file_status(path) && ::unlink(path.c_str()) == 0;
}

bool write_file(const std::string& path, std::string_view bytes) {
    const auto file = OutputFile::create(path);
    if (!file)
        return false;
    file->write(bytes);
    return file->commit();
}

ReplaceResult replace_file(const std::string& path, std::string_view bytes) {
    std::string temporary;
    Descriptor file(create_temporary_beside(path, temporary));
    if (file.get() < 0)
        return ReplaceResult::cannot_create;
    if (const auto old = regular_file_status(path))
        ::fchmod(file.get(), old->st_mode & permission_bits);

    const bool written = write_all(file.get(), bytes) && file.close();
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return ReplaceResult::done;
    remove_file(temporary);
    return written ? ReplaceResult::cannot_rename : ReplaceResult::cannot_write;
}

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count > 0)
            bytes.remove_prefix(count);
        else if (count == 0 || errno != EINTR)
            return false;
    }
    return true;
}

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path) {
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, new_file_mode);
    return std::unique_ptr<OutputFile>(descriptor < 0 ? nullptr : new OutputFile(path, descriptor));
}

OutputFile::OutputFile(std::string path, int descriptor)
    : path_(std::move(path)), descriptor_(descriptor) {}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        remove_file(path_);
    }
}

bool OutputFile::commit() {
    if (descriptor_ < 0)
        return !failed_;
    flush();
    failed_ |= ::close(std::exchange(descriptor_, -1)) != 0;
    if (failed_)
        remove_file(path_);
    return !failed_;
}

void OutputFile::drain(std::string_view bytes) {
    failed_ = failed_ || !write_all(descriptor_, bytes);
}

} // namespace kavrin
