// Files are read whole, and written so that a failure leaves nothing half-done behind.
#pragma once

#include "common/host/text_output.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin {

// Nothing when the file cannot be opened or read, is a directory, or exceeds 2 GiB.
std::optional<std::string> read_file(const std::string& path);

bool file_exists(const std::string& path);

// Whether `path` could be opened for writing. Changes nothing.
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

// Whether both names lead to one place in one directory, where a file may be made: a file that is
// not there yet, or one existing file.
bool same_entry(const std::string& a, const std::string& b);

// Removes a regular file, and nothing else: an output may be /dev/null.
bool remove_file(const std::string& path);

// Writes a whole file, or leaves none.
[[nodiscard]] bool write_file(const std::string& path, std::string_view bytes);

// Writes a temporary beside `path` and renames it, so that on failure the old file is still there.
// An existing file keeps its permissions.
enum class ReplaceResult { done, cannot_create, cannot_write, cannot_rename };
[[nodiscard]] ReplaceResult replace_file(const std::string& path, std::string_view bytes);

bool write_all(int descriptor, std::string_view bytes);

// A file being written. It stays only if `commit` succeeds: a failed write, or an exception that
// unwinds past it, removes it.
class OutputFile final : public TextOutput {
public:
    // Null when the file cannot be created.
    static std::unique_ptr<OutputFile> create(const std::string& path);
    ~OutputFile() override;

    const std::string& path() const { return path_; }

    // Whether a write has failed so far. Later writes are dropped.
    bool failed() const { return failed_; }

    // Closes the file; false, and the file is gone, when anything was not written.
    [[nodiscard]] bool commit();

private:
    OutputFile(std::string path, int descriptor);
    void drain(std::string_view bytes) override;

    std::string path_;
    int descriptor_; // negative once closed
    bool failed_ = false;
};

// An output held in memory and written whole by `commit`, so that a program may learn what it
// reads before it touches a file: an #include can name any file.
class DeferredFile final : public TextOutput {
public:
    explicit DeferredFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Writes the file; false, and no file, when that fails.
    [[nodiscard]] bool commit() {
        flush();
        return write_file(path_, text_);
    }

private:
    void drain(std::string_view bytes) override { text_ += bytes; }

    std::string path_;
    std::string text_;
};

} // namespace kavrin
