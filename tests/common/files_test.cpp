// Outputs as the host sees them: what lies where while a file is written, after it is committed,
// and after it is abandoned, failed or killed.
#include "common/host/files.h"
#include "common/host/interrupts.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavrin {
namespace {

using Names = std::set<std::string>;

// A directory of its own for each test, removed with what it holds.
class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "kavrin-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern + "/";
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + root_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string at(const std::string& name) const { return root_ + name; }

    void make(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
        ASSERT_TRUE(write_file(at(name), bytes));
        ASSERT_EQ(::chmod(at(name).c_str(), mode), 0);
    }
    void link(const std::string& name, const std::string& target) const {
        ASSERT_EQ(::symlink(target.c_str(), at(name).c_str()), 0);
    }
    void directory(const std::string& name) const { ASSERT_EQ(::mkdir(at(name).c_str(), 0755), 0); }

    std::string contents(const std::string& name) const {
        return read_file(at(name)).value_or("(none)");
    }
    bool is_link(const std::string& name) const {
        struct stat status {};
        return ::lstat(at(name).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    }
    mode_t mode(const std::string& name) const {
        struct stat status {};
        return ::stat(at(name).c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }
    // Every entry of a folder, temporaries (".kv...") included.
    Names entries(const std::string& folder = "") const {
        Names names;
        DIR* listing = ::opendir(at(folder.empty() ? "." : folder).c_str());
        while (const dirent* entry = listing ? ::readdir(listing) : nullptr)
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        if (listing)
            ::closedir(listing);
        return names;
    }

private:
    std::string root_;
};

TEST_F(Scratch, AnOutputAppearsWholeAndKeepsThePermissionsOfTheFileItReplaces) {
    make("a.out", "old", 0640);
    {
        const auto file = OutputFile::create(at("a.out"));
        ASSERT_TRUE(file);
        file->write("new bytes");
        file->flush();
        EXPECT_EQ(contents("a.out"), "old");
        EXPECT_EQ(entries().size(), 2U) << "the temporary lies beside it";
        ASSERT_TRUE(file->commit());
    }
    EXPECT_EQ(contents("a.out"), "new bytes");
    EXPECT_EQ(mode("a.out"), 0640U);
    EXPECT_EQ(entries(), Names{"a.out"});
}

// An earlier file would pass for the result of the run that failed, unless it is to be kept.
TEST_F(Scratch, AFileThatIsNotCommittedLeavesNoTemporaryAndTheEarlierOneOnlyWhereItIsKept) {
    for (const IfFailed if_failed : {IfFailed::remove_earlier, IfFailed::keep_earlier}) {
        for (const bool existing : {true, false}) {
            if (existing)
                make("a.out", "old");
            {
                const auto file = OutputFile::create(at("a.out"), if_failed);
                ASSERT_TRUE(file);
                file->write("half");
                file->flush();
            }
            const bool kept = existing && if_failed == IfFailed::keep_earlier;
            EXPECT_EQ(contents("a.out"), kept ? "old" : "(none)");
            EXPECT_EQ(entries(), kept ? Names{"a.out"} : Names{});
            ::unlink(at("a.out").c_str());
        }
    }
}

TEST_F(Scratch, AnExceptionThatUnwindsPastAnOutputTakesTheEarlierFileWithIt) {
    make("a.out", "old");
    try {
        const auto file = OutputFile::create(at("a.out"));
        file->write("half");
        throw std::runtime_error("the run fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(entries(), Names{});
}

// Outputs are told apart by their names, so no empty file stands for one that is not written yet:
// a crash would leave it, newer than its sources.
TEST_F(Scratch, ANewFileHasNoNameUntilItIsCommitted) {
    const auto file = OutputFile::create(at("new.out"));
    ASSERT_TRUE(file);
    EXPECT_FALSE(file_exists(at("new.out")));
    EXPECT_TRUE(same_entry(at("new.out"), at("./new.out")));
    file->write("abc");
    ASSERT_TRUE(file->commit());
    EXPECT_EQ(contents("new.out"), "abc");
    EXPECT_EQ(entries(), Names{"new.out"});
}

// Only the file that the output was made to replace goes: not one that another process put there.
TEST_F(Scratch, AFailureRemovesNoFileThatTookTheEarlierOnesPlaceMeanwhile) {
    make("a.out", "old");
    make("other", "another process's");
    {
        const auto file = OutputFile::create(at("a.out"));
        ASSERT_TRUE(file);
        ASSERT_EQ(::rename(at("other").c_str(), at("a.out").c_str()), 0);
    }
    EXPECT_EQ(contents("a.out"), "another process's");
    EXPECT_EQ(entries(), Names{"a.out"});
}

// Nobody may read a file while it is written that the mode in the end would keep from them.
TEST_F(Scratch, TheTemporaryIsPrivateUntilTheFileIsInPlace) {
    make("shared.out", "old", 0644);
    const mode_t mask = ::umask(022);
    for (const std::string name : {"shared.out", "new.out"}) {
        const auto file = OutputFile::create(at(name));
        ASSERT_TRUE(file);
        file->write("new");
        file->flush();
        for (const std::string& entry : entries())
            EXPECT_TRUE(!entry.starts_with(".kv") || mode(entry) == 0600U) << entry;
        ASSERT_TRUE(file->commit());
        EXPECT_EQ(mode(name), 0644U) << name;
    }
    ::umask(mask);
}

// As a user who may write the folder but not own the file that it replaces: the group stays, so
// that the others of the group may still write it.
TEST_F(Scratch, AReplacedFileKeepsItsGroupWhenItCannotKeepItsOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "takes a change of user";
    constexpr uid_t owner = 1001;
    constexpr uid_t rebuilder = 1002;
    constexpr gid_t group = 2000;
    directory("shared");
    ASSERT_EQ(::chmod(at("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(at("shared").c_str(), 0777), 0);
    make("shared/a.out", "old", 0664);
    ASSERT_EQ(::chown(at("shared/a.out").c_str(), owner, group), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {group};
        const bool became =
            ::setgroups(1, groups) == 0 && ::setgid(rebuilder) == 0 && ::setuid(rebuilder) == 0;
        std::_Exit(became && write_file(at("shared/a.out"), "new") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat made {};
    ASSERT_EQ(::stat(at("shared/a.out").c_str(), &made), 0);
    EXPECT_EQ(contents("shared/a.out"), "new");
    EXPECT_EQ(made.st_uid, rebuilder);
    EXPECT_EQ(made.st_gid, group);
    EXPECT_EQ(made.st_mode & 07777, 0664U);
}

// A name is the entry that it leads to, there or not yet: through any chain of links, and never
// by its spelling. A hard link is an entry of its own, which an output replaces alone.
TEST_F(Scratch, OutputsAreOneWhenTheyAreOneEntryInOneFolder) {
    make("a.out", "x");
    directory("sub");
    link("sub/to-a", "../a.out");
    link("sub/to-new", "../new.out");
    link("first", "sub/second");
    link("sub/second", "../sub/new.out");
    link("folder", "sub");
    ASSERT_EQ(::link(at("a.out").c_str(), at("hard.out").c_str()), 0);
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
    struct Case {
        std::string first, second;
        bool same;
    };
    for (const Case& test : std::initializer_list<Case>{{"a.out", "./a.out", true},
                                                        {"a.out", "sub/to-a", true},
                                                        {"new.out", "sub/../new.out", true},
                                                        {"new.out", "sub/to-new", true},
                                                        {"new.out", "sub/new.out", false},
                                                        {"a.out", "new.out", false},
                                                        {"first", "sub/new.out", true},
                                                        {"folder/new.out", "sub/new.out", true},
                                                        {"a.out", "hard.out", false},
                                                        {"sub", "folder", false},
                                                        {"pipe", "./pipe", false}})
        EXPECT_EQ(same_entry(at(test.first), at(test.second)), test.same)
            << test.first << " and " << test.second;
}

TEST_F(Scratch, AFailedWriteTellsWhyAndLeavesTheEarlierFileOnlyWhereItIsKept) {
    make("a.out", "old");
    std::string big(4096, 'x');
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const ReplaceResult replaced = replace_file(at("a.out"), big);
    const std::string after_replace = contents("a.out");
    const auto file = OutputFile::create(at("a.out"));
    ASSERT_TRUE(file);
    file->write(big);
    const bool committed = file->commit();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(replaced, ReplaceResult::cannot_write);
    EXPECT_EQ(after_replace, "old");
    EXPECT_FALSE(committed);
    EXPECT_EQ(file->reason(), "File too large");
    EXPECT_EQ(entries(), Names{});
}

// The output lands in the file at the end of the chain, and every link stays a link.
TEST_F(Scratch, ALinkAsOutputUpdatesTheFileThatItNames) {
    directory("real");
    directory("links");
    make("real/l.lib", "old", 0600);
    link("links/second", "../real/l.lib");
    link("first", "links/second");
    link("dangling", "real/new.lib");

    for (const bool replacing : {false, true}) {
        const std::string bytes = replacing ? "by replace_file" : "by an OutputFile";
        if (replacing) {
            ASSERT_EQ(replace_file(at("first"), bytes), ReplaceResult::done);
        } else {
            const auto file = OutputFile::create(at("first"));
            ASSERT_TRUE(file);
            file->write(bytes);
            ASSERT_TRUE(file->commit());
        }
        EXPECT_EQ(contents("real/l.lib"), bytes);
        EXPECT_EQ(mode("real/l.lib"), 0600U);
        EXPECT_TRUE(is_link("first") && is_link("links/second"));
        EXPECT_EQ(entries("real"), Names{"l.lib"});
    }
    ASSERT_TRUE(write_file(at("dangling"), "made"));
    EXPECT_TRUE(is_link("dangling"));
    EXPECT_EQ(contents("real/new.lib"), "made");
}

// A pipe stands for every file that is not a regular one, such as /dev/null, which a test must not
// put at risk.
TEST_F(Scratch, APipeIsWrittenDirectlyAndNeverReplacedNorRemoved) {
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
    const auto old_handler = std::signal(SIGPIPE, SIG_IGN);
    for (const bool read_to_end : {true, false}) {
        const int reader = ::open(at("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const auto file = OutputFile::create(at("pipe"));
        ASSERT_TRUE(file);
        file->write("through");
        if (read_to_end) {
            EXPECT_TRUE(file->commit());
            std::string bytes(16, '\0');
            EXPECT_EQ(::read(reader, bytes.data(), bytes.size()), 7);
            ::close(reader);
        } else {
            ::close(reader);
            EXPECT_FALSE(file->commit());
            EXPECT_EQ(file->reason(), "Broken pipe");
        }
        struct stat status {};
        EXPECT_TRUE(::lstat(at("pipe").c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
        EXPECT_EQ(entries(), Names{"pipe"});
    }
    std::signal(SIGPIPE, old_handler);
}

// Neither read nor made, and errno tells why.
TEST_F(Scratch, AFileThatCannotBeOpenedLeavesTheReasonInErrno) {
    make("file", "x");
    directory("folder");
    link("loop", "loop");
    struct Case {
        std::string name;
        int error;
    };
    for (const Case& test : std::initializer_list<Case>{{"folder", EISDIR},
                                                        {"missing/a.out", ENOENT},
                                                        {"file/a.out", ENOTDIR},
                                                        {"loop", ELOOP}}) {
        errno = 0;
        EXPECT_FALSE(read_file(at(test.name))) << test.name;
        EXPECT_EQ(errno, test.error) << "read " << test.name << ": " << host_reason(errno);
        errno = 0;
        EXPECT_FALSE(OutputFile::create(at(test.name))) << test.name;
        EXPECT_EQ(errno, test.error) << "create " << test.name << ": " << host_reason(errno);
    }
    EXPECT_EQ(entries(), (Names{"file", "folder", "loop"}));
}

// The host would read such a name only up to the NUL, and so reach "file".
TEST_F(Scratch, ANameThatHoldsANulNamesNoFile) {
    make("file", "x");
    const std::string name = at(std::string("file\0.out", 9));
    const auto expect_none = [](bool found, const char* what) {
        EXPECT_FALSE(found) << what;
        EXPECT_EQ(errno, ENOENT) << what << ": " << host_reason(errno);
        errno = 0;
    };
    expect_none(read_file(name).has_value(), "read_file");
    expect_none(file_exists(name), "file_exists");
    expect_none(identity_of(name).has_value(), "identity_of");
    expect_none(output_target(name).has_value(), "output_target");
    expect_none(can_write(name), "can_write");
    expect_none(OutputFile::create(name) != nullptr, "OutputFile::create");
    expect_none(write_file(name, "y"), "write_file");
    expect_none(replace_file(name, "y") != ReplaceResult::cannot_create, "replace_file");
    expect_none(move_file(at("file"), name), "move_file to it");
    expect_none(remove_file(name), "remove_file");
    EXPECT_FALSE(same_file(name, at("file")));
    EXPECT_FALSE(same_entry(name, at("file")));
    EXPECT_EQ(modification_time(name), 0);
    EXPECT_EQ(contents("file"), "x");
    EXPECT_EQ(entries(), Names{"file"});
}

// In a child of its own, which the kill ends.
TEST_F(Scratch, AKillRemovesWhatIsMarkedAndThenDiesOfItsSignal) {
    make("kept", "a file that was marked, but no longer is");
    make("work", "a work file");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        catch_interrupts();
        { const RemovedIfKilled no_longer(at("kept")); }
        RemovedIfKilled first(at("work"));
        const RemovedIfKilled moved = std::move(first);
        const auto output = OutputFile::create(at("half.out"));
        output->write("half");
        output->flush();
        ::raise(SIGTERM);
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(entries(), Names{"kept"});
}

// A set goes in place whole or not at all: a failure before the renames leaves none of it, and a
// rename that fails takes back those that went before it.
TEST_F(Scratch, ASetIsPutInPlaceWholeOrNotAtAll) {
    make("a.out", "old a");
    make("b.out", "old b");
    {
        OutputSet set;
        const auto a = OutputFile::create(at("a.out"));
        const auto full = OutputFile::create("/dev/full");
        ASSERT_TRUE(a && full);
        a->write("new a");
        full->write("lost");
        const std::array files{a.get(), full.get()};
        EXPECT_EQ(set.commit(files), full.get());
        EXPECT_EQ(contents("a.out"), "old a");
    }
    EXPECT_EQ(entries(), Names{"b.out"});

    make("a.out", "old a");
    {
        OutputSet set;
        const auto a = OutputFile::create(at("a.out"));
        const auto b = OutputFile::create(at("b.out"));
        const auto c = OutputFile::create(at("c.out"));
        ASSERT_TRUE(a && b && c);
        directory("c.out"); // where the rename of c will fail
        const std::array files{a.get(), b.get(), c.get()};
        EXPECT_EQ(set.commit(files), c.get());
        EXPECT_EQ(c->reason(), "Is a directory");
    }
    EXPECT_EQ(entries(), Names{"c.out"});
}

// From the first commit of a set on, a kill takes the earlier file of every output of the set that
// is not in place yet: none may pass for a part of the new set. Before, the earlier set stays
// whole.
TEST_F(Scratch, AKillLeavesEachFileOfASetThatHasBegunNewOrAbsent) {
    using Contents = std::vector<std::string>;
    const auto killed = [&](bool after_first_commit) {
        for (const char* name : {"first", "second", "third"})
            make(name, std::string("old ") + name);
        const pid_t child = ::fork();
        if (child == 0) {
            catch_interrupts();
            OutputSet set;
            set.expect(at("second"));
            set.expect(at("third"));
            const auto first = OutputFile::create(at("first"));
            const auto second = OutputFile::create(at("second"));
            first->write("new first");
            second->write("new second");
            if (after_first_commit && set.commit(std::array{first.get()}))
                std::_Exit(1);
            ::raise(SIGTERM);
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        return Contents{contents("first"), contents("second"), contents("third")};
    };
    EXPECT_EQ(killed(false), (Contents{"old first", "old second", "old third"}));
    EXPECT_EQ(killed(true), (Contents{"new first", "(none)", "(none)"}));
    EXPECT_EQ(entries(), Names{"first"});
}

// The first process of a namespace is not killed by a signal's default action. It ends all the
// same, with the status of a kill, and does not go on with its work.
TEST_F(Scratch, AProgramThatItsOwnSignalDoesNotKillEndsAsIfKilled) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWPID) != 0)
            std::_Exit(2);
        const pid_t first = ::fork();
        if (first == 0) {
            catch_interrupts();
            const auto output = OutputFile::create(at("half.out"));
            output->write("half");
            output->flush();
            ::raise(SIGTERM);
            (void)write_file(at("carried-on"), "");
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(first, &status, 0);
        std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "takes a namespace of its own";
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(entries(), Names{});
}

TEST(HostReason, IsTheHostsWords) {
    EXPECT_EQ(host_reason(ENOSPC), "No space left on device");
    EXPECT_EQ(host_reason(EACCES), "Permission denied");
}

} // namespace
} // namespace kavrin
