// The files that a run makes and reads back are named after the source they come from, so two
// runs at once (`make -j`, with a.c and sub/a.c, or two libraries with a member of one name) may
// meet at one name, and one would build from what the other wrote. While a run needs such a name,
// it claims it against every other run of the tool chain: a run that finds one taken fails before
// it has written anything there.
//
// A claim is a record lock of one byte in the folder's lock file, `.kvlock`, at a place that the
// name's last part gives; so a run needs one descriptor for each folder that its files lie in,
// however many names it holds there. The host lets every lock go when its process ends, however it
// ends, killed or not, and tells whoever asks which process holds one, as far as that process is
// in sight: a claim of this very process, or of one that started it, is the run's own. kvlibgen
// holds the files of every member, those that kvcc makes of it among them, for the whole build,
// and kvcc makes them under the claims of its parent. A file that stands at a free name is no
// one's to wait for; it is the remains of an earlier run, or the user's, and is replaced as ever.
//
// Only those who may write the folder may open its lock file, even to read: it is made with the
// permissions that the folder gives, so that nobody else can take a name there. Each run that
// has the file open keeps a shared lock on its first byte; one that ends and finds itself alone
// removes the file, and one that opens it sees that its name still leads to it, or opens it anew.
// So a run that ends, or is interrupted, leaves no lock file behind, and one that was killed
// outright leaves an empty one for the next run to take.
//
// The host's locks belong to a process, not to a descriptor, and closing any descriptor of a file
// lets go of all of them: a process keeps each lock file open once, and makes one NameClaims at a
// time.
#pragma once

#include "common/host/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace kavrin::shell {

// The file in each folder whose locks hold the names of the runs that write there.
constexpr const char* lock_file_name = ".kvlock";

// Who holds a name that this run could not claim, as far as the host shows it.
struct Holder {
    pid_t process; // 0 when it is out of this one's sight, as in another container; below 0 when
                   // the host names no process at all
    std::string program; // its name, where it can be read; empty otherwise
};

// "kvcc (process 4242)", or "another run in another container".
std::string describe(const Holder& holder);

class NameClaims {
public:
    NameClaims() = default;
    NameClaims(const NameClaims&) = delete;
    NameClaims& operator=(const NameClaims&) = delete;
    ~NameClaims() { let_go(); }

    // False when another run has claimed the name, however it spells it; then refused_by() says
    // who. A name in a directory that is not there is left to whatever writes it to fail; a
    // device or a pipe, which is written directly and never replaced, needs no claim. Where the
    // host gives no lock to claim it with (no descriptor left, a file system without locks, a
    // folder that this run may not write, something else at the lock file's name), failure() says
    // why, and from then on no name is held: a run that holds only some is no safer for them.
    bool claim(const std::string& path) { return claim(path, Span::to_the_end); }

    // Why a name could not be claimed, if one could not: then this run and another may meet at it
    // unawares.
    const std::optional<std::string>& failure() const { return failure_; }

    // How long a claim is held: while one file is in hand, or until this lets go of all.
    enum class Span : std::uint8_t { in_hand, to_the_end };

    // As above; a name claimed for both spans is held to the end.
    bool claim(const std::string& path, Span span);

    // Who held the name that the last claim found taken.
    const Holder& refused_by() const { return refused_by_; }

    // Lets go of the names that were claimed for the file in hand.
    void let_go_in_hand();

private:
    struct LockFile {
        FileIdentity folder;
        FileIdentity identity;
        std::string path; // as the run names it
        int descriptor;
        // A run that is interrupted removes it too, if it is alone with it.
        std::optional<RemovedIfKilled> removed_if_killed;
    };
    struct Claim {
        FileIdentity file; // the lock file's
        int descriptor;
        off_t byte;
        Span span;
    };

    // Nothing when the folder is not there, or failure_ has been set.
    std::optional<std::size_t> lock_file_of(const std::string& folder);
    std::optional<LockFile> open_lock_file(int directory, const struct stat& folder,
                                           const std::string& folder_path);
    void put_aside(int descriptor, const struct stat& file);
    void fail(std::string reason);
    void let_go();

    std::vector<LockFile> lock_files_;
    std::vector<int> spare_descriptors_; // of lock files open already, kept until the end
    std::vector<Claim> claims_;
    Holder refused_by_{};
    std::optional<std::string> failure_;
};

} // namespace kavrin::shell
