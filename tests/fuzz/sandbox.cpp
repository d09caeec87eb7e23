#include "fuzz/sandbox.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <string_view>
#include <sys/types.h>

namespace kavrin::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t disk_size = 1 << 20;

// Set inside a sandbox only: libFuzzer's own calls pass through the same wrappers.
thread_local std::optional<std::size_t> disk_room;

bool is_forbidden(std::string_view path) {
    if (path.starts_with("./"))
        path.remove_prefix(2);
    return disk_room && path.find('/') != path.npos;
}

int fail_with(int error) {
    errno = error;
    return -1;
}

} // namespace

Sandbox::Sandbox() : previous_directory_(fs::current_path()) {
    std::string pattern = fs::temp_directory_path() / "kavrin-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create " + pattern);
    directory_ = fs::absolute(pattern);
    fs::current_path(directory_);
    disk_room = disk_size;
}

Sandbox::~Sandbox() {
    disk_room.reset();
    fs::current_path(previous_directory_);
    fs::remove_all(directory_);
}

extern "C" {

int __real_open(const char* path, int flags, mode_t mode);
ssize_t __real_write(int descriptor, const void* bytes, std::size_t count);
int __real_unlink(const char* path);
int __real_rename(const char* from, const char* to);
int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                          void* (*start)(void*), void* argument);

int __wrap_open(const char* path, int flags, mode_t mode) {
    return is_forbidden(path) ? fail_with(EACCES) : __real_open(path, flags, mode);
}

ssize_t __wrap_write(int descriptor, const void* bytes, std::size_t count) {
    if (disk_room && count > *disk_room)
        return fail_with(ENOSPC);
    if (disk_room)
        *disk_room -= count;
    return __real_write(descriptor, bytes, count);
}

int __wrap_unlink(const char* path) {
    return is_forbidden(path) ? fail_with(EACCES) : __real_unlink(path);
}

int __wrap_rename(const char* from, const char* to) {
    return is_forbidden(from) || is_forbidden(to) ? fail_with(EACCES) : __real_rename(from, to);
}

// No program is started from a sandbox.
pid_t __wrap_vfork() {
    return fail_with(EACCES);
}

// A program that gets no thread stays on this stack, which spares the sanitizer the setting up of a
// huge one for each input.
int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                          void* (*start)(void*), void* argument) {
    return disk_room ? EAGAIN : __real_pthread_create(thread, attributes, start, argument);
}

} // extern "C"

} // namespace kavrin::fuzz
