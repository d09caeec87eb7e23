#include "shell/name_claims.h"

#include "common/host/files.h"
#include "common/host/format.h"
#include "common/host/path_names.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kavrin::shell {
namespace {

// FNV-1a: the same on every build, so that every run finds the claims of every other.
std::uint64_t hash_of(std::string_view text) {
    constexpr std::uint64_t offset_basis = 0xcbf29ce484222325;
    constexpr std::uint64_t prime = 0x100000001b3;
    std::uint64_t hash = offset_basis;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * prime;
    return hash;
}

// One name in one directory, however the path spells either; nothing when the directory is not
// there, or when the name is a device or a pipe. The system keeps an abstract address for as long
// as the socket bound to it is open.
std::optional<std::string> key_of(const std::string& path) {
    const std::string target = output_target(path).value_or(path);
    struct stat directory {};
    if (::stat((split_path(target).directory + ".").c_str(), &directory) != 0)
        return std::nullopt;
    struct stat file {};
    if (::stat(target.c_str(), &file) == 0 && !S_ISREG(file.st_mode))
        return std::nullopt;
    return format("kavrin-claim %x:%x:%016x", std::uint64_t{directory.st_dev},
                  std::uint64_t{directory.st_ino}, hash_of(file_part(target)));
}

// A claim's socket listens so that this can connect to it and ask for the process that listens:
// nothing ever accepts, and a probe that finds no room in the queue finds an unknown holder.
constexpr int probes_at_once = 16;

// The process that holds the claim at `address`, as far as it can be told.
std::optional<pid_t> holder_of(const sockaddr_un& address, socklen_t length) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return std::nullopt;
    std::optional<pid_t> holder;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        ::getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
        credentials.pid > 0)
        holder = credentials.pid;
    ::close(probe);
    return holder;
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
bool is_this_run(std::optional<pid_t> holder) {
    if (!holder)
        return false;
    if (*holder == ::getpid())
        return true;
    constexpr int generations = 64;
    std::optional<pid_t> ancestor = ::getppid();
    for (int generation = 0; ancestor && *ancestor > 1 && generation < generations; ++generation) {
        if (*ancestor == *holder)
            return true;
        ancestor = parent_of(*ancestor);
    }
    return false;
}

} // namespace

void NameClaims::let_go_in_hand() {
    std::erase_if(claims_, [](const Claim& claim) {
        if (claim.span != Span::in_hand)
            return false;
        ::close(claim.socket);
        return true;
    });
}

void NameClaims::let_go() {
    for (const Claim& claim : claims_)
        ::close(claim.socket);
    claims_.clear();
}

bool NameClaims::claim(const std::string& path, Span span) {
    if (failure_)
        return true;
    const std::optional<std::string> key = key_of(path);
    if (!key)
        return true;
    if (const auto held = std::ranges::find(claims_, *key, &Claim::key); held != claims_.end()) {
        if (span == Span::to_the_end)
            held->span = span;
        return true;
    }
    // Without a socket nothing can be claimed; the run goes on as it would without claims.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        failure_ = errno;
        let_go();
        return true;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The leading NUL makes the address abstract.
    std::memcpy(address.sun_path + 1, key->data(), key->size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + key->size());
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        ::listen(socket, probes_at_once) == 0) {
        claims_.push_back({*key, socket, span});
        return true;
    }
    const int error = errno;
    ::close(socket);
    if (error == EADDRINUSE)
        return is_this_run(holder_of(address, length));
    failure_ = error;
    let_go();
    return true;
}

} // namespace kavrin::shell
