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
//
// The socket listens, so that a run that finds a name taken can learn who took it: a claim of this
// very process, or of the process that started it, is the run's own. kvlibgen holds the object of
// a member from before it runs kvcc on it until it has read it back, and kvcc makes that object
// under the claim of its parent.
#pragma once

#include <cstdint>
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
    // that is not there is left to whatever writes it to fail; a device or a pipe, which is
    // written directly and never replaced, needs no claim. Where the host gives no socket to
    // claim it with (no descriptor left, a sandbox that refuses sockets), failure() says why, and
    // from then on no name is held: a run that holds only some is no safer for them, and needs
    // its descriptors for its work.
    bool claim(const std::string& path) { return claim(path, Span::to_the_end); }

    // The host's reason why a name could not be claimed, if one could not: then this run and
    // another may meet at it unawares.
    std::optional<int> failure() const { return failure_; }

    // How long a claim is held: while one file is in hand, or until this lets go of all.
    enum class Span : std::uint8_t { in_hand, to_the_end };

    // As above; a name claimed for both spans is held to the end.
    bool claim(const std::string& path, Span span);

    // Lets go of the names that were claimed for the file in hand.
    void let_go_in_hand();

private:
    void let_go();

    struct Claim {
        std::string key;
        int socket;
        Span span;
    };
    std::vector<Claim> claims_;
    std::optional<int> failure_;
};

} // namespace kavrin::shell
