// The files that a run makes and reads back are named after the source they come from, so two
// runs at once (`make -j`, with a.c and sub/a.c, or two libraries with a member of one name) may
// meet at one name, and one would build from what the other wrote. While a run needs such a name,
// it claims it against every other run of the tool chain on this machine: a run that finds one
// taken fails before it has written anything there.
//
// A claim is not a file, and so outlives no run: the system lets it go however the run ends,
// killed or not. A file that stands at a free name is no one's to wait for; it is the remains of
// an earlier run, or the user's, and is replaced as ever.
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
    ~NameClaims(); // lets them all go

    // False when another run has claimed the name, however it spells it. A name that cannot be
    // claimed, as one in a directory that is not there, is left to whatever writes it to fail.
    bool claim(const std::string& path);

private:
    struct Claim {
        std::string key;
        int socket;
    };
    std::vector<Claim> claims_;
};

} // namespace kavrin::shell
