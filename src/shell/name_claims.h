// The files that a run makes and reads back are named after the source they come from, so two
// runs at once (`make -j`, with a.c and sub/a.c, or two libraries with a member of one name) may
// meet at one name, and one would build from what the other wrote. While a run needs such a name,
// it claims it against every other run of the tool chain on this machine: a run that finds one
// taken fails before it has written anything there.
//
// A claim is a socket bound to an address of the abstract kind, which names nothing in a file
// system: it is not a file, and so outlives no run, as the system lets it go however the run ends,
// killed or not. Such addresses belong to a network namespace, so only runs in one namespace see
// each other's claims; runs in two containers that share a folder do not. A file that stands at a
// free name is no one's to wait for; it is the remains of an earlier run, or the user's, and is
// replaced as ever.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kavrin::shell {

class NameClaims {
public:
    NameClaims() = default;
    NameClaims(const NameClaims&) = delete;
    NameClaims& operator=(const NameClaims&) = delete;
    ~NameClaims() { let_go(); }

    // False when another run has claimed the name, however it spells it. A name in a directory
    // that is not there is left to whatever writes it to fail. Where the host gives no socket to
    // claim it with (no descriptor left, a sandbox that refuses sockets), failure() says why, and
    // from then on no name is held: a run that holds only some is no safer for them, and needs
    // its descriptors for its work.
    bool claim(const std::string& path);

    // The host's reason why a name could not be claimed, if one could not: then this run and
    // another may meet at it unawares.
    std::optional<int> failure() const { return failure_; }

private:
    void let_go();

    struct Claim {
        std::string key;
        int socket;
    };
    std::vector<Claim> claims_;
    std::optional<int> failure_;
};

} // namespace kavrin::shell
