#include "shell/name_claims.h"

#include "common/host/files.h"
#include "common/host/format.h"
#include "common/host/path_names.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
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
// there. The system keeps an abstract address for as long as the socket bound to it is open.
std::optional<std::string> key_of(const std::string& path) {
    const std::string target = output_target(path).value_or(path);
    struct stat directory {};
    if (::stat((split_path(target).directory + ".").c_str(), &directory) != 0)
        return std::nullopt;
    return format("kavrin-claim %x:%x:%016x", std::uint64_t{directory.st_dev},
                  std::uint64_t{directory.st_ino}, hash_of(file_part(target)));
}

} // namespace

void NameClaims::let_go() {
    for (const Claim& claim : claims_)
        ::close(claim.socket);
    claims_.clear();
}

bool NameClaims::claim(const std::string& path) {
    if (failure_)
        return true;
    const std::optional<std::string> key = key_of(path);
    if (!key || std::ranges::find(claims_, *key, &Claim::key) != claims_.end())
        return true;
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
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        claims_.push_back({*key, socket});
        return true;
    }
    const int error = errno;
    ::close(socket);
    if (error == EADDRINUSE)
        return false;
    failure_ = error;
    let_go();
    return true;
}

} // namespace kavrin::shell
