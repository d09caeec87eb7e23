// The files that the passes of one road hand to each other are named after the source alone, so
// two runs at once (`make -j`, with a.c and sub/a.c) may meet at one name, and one would build
// from what the other wrote. While a road runs, its names are claimed against every other kvcc on
// this machine: a run that finds one taken fails that file before any pass has written anything.
//
// A claim is not a file, and so outlives no run: the system lets it go however the run ends,
// killed or not. A file that stands at a free name is no one's to wait for; it is the remains of
// an earlier run, or the user's, and the passes replace it as ever.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kavrin::shell::cc {

class NameClaims {
public:
    NameClaims() = default;
    NameClaims(const NameClaims&) = delete;
    NameClaims& operator=(const NameClaims&) = delete;
    NameClaims(NameClaims&& other) noexcept;
    NameClaims& operator=(NameClaims&& other) noexcept;
    ~NameClaims(); // lets them all go

    // False when another run has claimed the name, however it spells it. A name that cannot be
    // claimed, as one in a directory that is not there, is left to the pass that writes it.
    bool claim(const std::string& path);

private:
    struct Claim {
        std::string key;
        int socket;
    };
    std::vector<Claim> claims_;
};

} // namespace kavrin::shell::cc
