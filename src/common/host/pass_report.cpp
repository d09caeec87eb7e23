#include "common/host/pass_report.h"

#include "common/host/files.h"
#include "common/host/format.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <span>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kavrin {
namespace {

// How the memory file is named, as the host shows it in /proc/self/fd.
constexpr std::string_view file_prefix = "kavrin-report-";
constexpr std::string_view shown_prefix = "/memfd:";
constexpr std::string_view shown_suffix = " (deleted)";
constexpr std::size_t token_bytes = 16;
constexpr std::size_t bytes_read_at_once = 4096;

// A record is a letter, a name and a NUL, which no name holds; it is written by one write, so a
// pass killed in the middle leaves at most a record without its NUL, which does not count.
constexpr char temporary_record = 'T';
constexpr char read_record = 'R';

bool fill_at_random(std::span<unsigned char> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (count > 0)
            filled += count;
        else if (errno != EINTR)
            break;
    }
    if (filled == bytes.size())
        return true;
    // A host without the call, or a sandbox that refuses it, may still have the device.
    const int device = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (device < 0)
        return false;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(device, bytes.data() + filled, bytes.size() - filled);
        if (count > 0)
            filled += count;
        else if (count == 0 || errno != EINTR)
            break;
    }
    const bool whole = filled == bytes.size();
    const int error = errno != 0 ? errno : EIO;
    ::close(device);
    if (!whole)
        errno = error;
    return whole;
}

std::optional<std::string> link_text(const std::string& path) {
    std::array<char, PATH_MAX> text{};
    const ssize_t size = ::readlink(path.c_str(), text.data(), text.size());
    if (size < 0 || static_cast<std::size_t>(size) == text.size())
        return std::nullopt;
    return std::string(text.data(), size);
}

// The report that the parent made for this program, or -1: the descriptor must be open for
// writing and be the memory file named with the variable's own token.
int inherited_report() {
    const char* value =
        std::getenv(std::string(report_variable).c_str()); // NOLINT(concurrency-mt-unsafe)
    if (value == nullptr)
        return -1;
    const std::string_view text = value;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return -1;
    const std::string_view token = text.substr(colon + 1);
    if (token.size() != 2 * token_bytes || !std::ranges::all_of(token, [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
        return -1;
    int descriptor = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + colon, descriptor);
    if (error != std::errc() || end != text.data() + colon || descriptor <= STDERR_FILENO)
        return -1;
    const std::optional<std::string> shown = link_text(format("/proc/self/fd/%d", descriptor));
    if (!shown || *shown != format("%s%s%s%s", shown_prefix, file_prefix, token, shown_suffix))
        return -1;
    const int flags = ::fcntl(descriptor, F_GETFL);
    struct stat status {};
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || ::fstat(descriptor, &status) != 0 ||
        !S_ISREG(status.st_mode))
        return -1;
    // Not for the programs that this one starts: each of them gets a report of its own, or none.
    if (::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0)
        return -1;
    return descriptor;
}

// Looked at once; a program that takes a report keeps it to its end.
int report_descriptor() {
    static const int descriptor = inherited_report();
    return descriptor;
}

bool write_record(char kind, std::string_view path) {
    const int descriptor = report_descriptor();
    if (descriptor < 0)
        return true;
    std::string record(1, kind);
    record += path;
    record += '\0';
    return write_all(descriptor, record);
}

void add_once(std::vector<std::string>& names, std::string_view name) {
    if (std::ranges::find(names, name) == names.end())
        names.emplace_back(name);
}

} // namespace

std::optional<std::string> random_text(std::size_t bytes) {
    std::vector<unsigned char> drawn(bytes);
    if (!fill_at_random(drawn))
        return std::nullopt;
    constexpr std::string_view digits = "0123456789abcdef";
    constexpr unsigned nibble = 4;
    constexpr unsigned low_nibble = 0xF;
    std::string text;
    for (const unsigned char byte : drawn) {
        text += digits[byte >> nibble];
        text += digits[byte & low_nibble];
    }
    return text;
}

void accept_report() {
    (void)report_descriptor();
}

bool report_temporary(std::string_view path) {
    return write_record(temporary_record, path);
}

bool report_read(std::string_view path) {
    return write_record(read_record, path);
}

std::optional<ReportChannel> ReportChannel::open() {
    const std::optional<std::string> token = random_text(token_bytes);
    if (!token)
        return std::nullopt;
    const int descriptor = ::memfd_create(format("%s%s", file_prefix, *token).c_str(), MFD_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    return ReportChannel(descriptor, format("%s=%d:%s", report_variable, descriptor, *token));
}

ReportChannel::ReportChannel(ReportChannel&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), assignment_(std::move(other.assignment_)) {
}

ReportChannel::~ReportChannel() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

// The pass writes where the descriptor that it shares with this program stands.
bool ReportChannel::clear() const {
    return ::ftruncate(descriptor_, 0) == 0 && ::lseek(descriptor_, 0, SEEK_SET) == 0;
}

PassReport ReportChannel::read() const {
    std::string bytes;
    std::array<char, bytes_read_at_once> block{};
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(descriptor_, block.data(), block.size(), offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes.append(block.data(), count);
        offset += count;
    }
    PassReport report;
    for (std::size_t start = 0;;) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            break;
        const std::string_view record = std::string_view(bytes).substr(start, end - start);
        start = end + 1;
        if (record.size() < 2)
            continue;
        if (record.front() == temporary_record)
            add_once(report.temporaries, record.substr(1));
        else if (record.front() == read_record)
            add_once(report.files_read, record.substr(1));
    }
    return report;
}

} // namespace kavrin
