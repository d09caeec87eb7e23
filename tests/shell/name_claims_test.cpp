// Claims between processes: each test forks the runs that meet, so that a holder is another
// process, or this one's ancestor, as kvcc and kvlibgen are to each other.
#include "shell/name_claims.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kavrin::shell {
namespace {

using Span = NameClaims::Span;

// A fresh folder, removed with all it holds.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "claims-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        path_ = pattern + "/";
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() { std::filesystem::remove_all(path_); }

    std::string operator/(const std::string& name) const { return path_ + name; }
    std::string lock_file() const { return path_ + ".kvlock"; }
    bool has_lock_file() const { return std::filesystem::exists(lock_file()); }

private:
    std::string path_;
};

// Runs `work` in a child, which ends with what it returns.
pid_t in_child(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    return child;
}

int exit_status(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child that claims `path` and waits, holding it, until it is killed. Returns once it holds.
pid_t holder_of(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = in_child([&] {
        NameClaims claims;
        const char held = claims.claim(path) && !claims.failure() ? 'y' : 'n';
        (void)::write(ready[1], &held, 1);
        ::pause();
        return 0;
    });
    ::close(ready[1]);
    char held = 0;
    (void)::read(ready[0], &held, 1);
    ::close(ready[0]);
    if (held != 'y')
        throw std::runtime_error("the holder could not claim its name");
    return child;
}

void kill_outright(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(NameClaims, RefusesAnotherProcessAndNamesIt) {
    const Folder folder;
    const pid_t holder = holder_of(folder / "a.obj");
    {
        NameClaims claims;
        // However the name is spelt; another name in the folder is free.
        EXPECT_FALSE(claims.claim(folder / "./a.obj"));
        EXPECT_EQ(claims.refused_by().process, holder);
        EXPECT_TRUE(claims.claim(folder / "b.obj"));
        EXPECT_FALSE(claims.failure());
        // The holder needs no cooperation: it is never asked, and the probes leave nothing.
        for (int probe = 0; probe < 100; ++probe)
            EXPECT_FALSE(claims.claim(folder / "a.obj"));
    }
    // Killed outright, the holder lets go, and leaves its lock file to the next run.
    kill_outright(holder);
    EXPECT_TRUE(folder.has_lock_file());
    {
        NameClaims claims;
        EXPECT_TRUE(claims.claim(folder / "a.obj"));
        EXPECT_FALSE(claims.failure());
    }
    EXPECT_FALSE(folder.has_lock_file());
}

TEST(NameClaims, TheClaimsOfAnAncestorAreTheRunsOwn) {
    const Folder folder;
    NameClaims claims;
    ASSERT_TRUE(claims.claim(folder / "a.obj"));
    // As kvcc under kvlibgen, and under a wrapper that kvlibgen starts.
    const auto claims_it = [&] {
        NameClaims child;
        return child.claim(folder / "a.obj") && !child.failure() ? 0 : 1;
    };
    EXPECT_EQ(exit_status(in_child(claims_it)), 0);
    EXPECT_EQ(exit_status(in_child([&] { return exit_status(in_child(claims_it)); })), 0);
}

// Another process's probe, as this one's parent or child would count this one's claims as its own.
bool is_free_for_another(const std::string& path) {
    NameClaims claims;
    return claims.claim(path);
}

TEST(NameClaims, LetsGoOfTheFileInHandOnly) {
    const Folder folder;
    int to_child[2];
    int from_child[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(from_child), 0);
    char step = 0;
    const pid_t child = in_child([&] {
        NameClaims claims;
        const bool held = claims.claim(folder / "a.if", Span::in_hand) &&
                          claims.claim(folder / "a.obj", Span::in_hand) &&
                          claims.claim(folder / "a.obj", Span::to_the_end);
        (void)::write(from_child[1], held ? "y" : "n", 1);
        (void)::read(to_child[0], &step, 1);
        claims.let_go_in_hand();
        (void)::write(from_child[1], "y", 1);
        ::pause();
        return 0;
    });
    ASSERT_EQ(::read(from_child[0], &step, 1), 1);
    ASSERT_EQ(step, 'y');
    EXPECT_FALSE(is_free_for_another(folder / "a.if"));
    EXPECT_FALSE(is_free_for_another(folder / "a.obj"));
    (void)::write(to_child[1], "g", 1);
    ASSERT_EQ(::read(from_child[0], &step, 1), 1);
    EXPECT_TRUE(is_free_for_another(folder / "a.if"));
    EXPECT_FALSE(is_free_for_another(folder / "a.obj"));
    kill_outright(child);
    for (const int end : {to_child[0], to_child[1], from_child[0], from_child[1]})
        ::close(end);
}

// However many names a run holds in a folder, it has one descriptor there.
TEST(NameClaims, HoldsAFolderWithOneDescriptor) {
    const Folder folder;
    const auto open_descriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = open_descriptors();
    NameClaims claims;
    for (int name = 0; name < 2000; ++name)
        ASSERT_TRUE(claims.claim(folder / ("f" + std::to_string(name) + ".obj")));
    EXPECT_FALSE(claims.failure());
    EXPECT_EQ(open_descriptors(), before + 1);
}

// Runs that come and go, each making the lock file or finding it, and removing it when it is the
// last: while one holds the name, no other does, as the file that each makes while it holds it
// shows.
TEST(NameClaims, ExcludesWhileLockFilesComeAndGo) {
    const Folder folder;
    constexpr int runs = 4;
    constexpr int rounds = 300;
    std::vector<pid_t> children;
    for (int run = 0; run < runs; ++run)
        children.push_back(in_child([&] {
            int held = 0;
            for (int round = 0; round < rounds; ++round) {
                NameClaims claims;
                if (!claims.claim(folder / "a.obj"))
                    continue;
                if (claims.failure())
                    return 2;
                const int inside = ::open((folder / "inside").c_str(), O_WRONLY | O_CREAT | O_EXCL,
                                          S_IRUSR | S_IWUSR);
                if (inside < 0)
                    return 1;
                ::close(inside);
                ::usleep(100);
                ::unlink((folder / "inside").c_str());
                ++held;
            }
            return held > 0 ? 0 : 3;
        }));
    for (const pid_t child : children)
        EXPECT_EQ(exit_status(child), 0);
    EXPECT_FALSE(folder.has_lock_file());
}

// Read and write for exactly the classes of users who may make files in the folder. Made by root,
// the lock file is the folder's owner's and group's.
struct ModeCase {
    mode_t folder;
    mode_t lock_file;
};

class LockFileMode : public testing::TestWithParam<ModeCase> {};

TEST_P(LockFileMode, FollowsTheFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the owner of a lock file that root makes";
    const Folder folder;
    ASSERT_EQ(::chmod((folder / "").c_str(), GetParam().folder), 0);
    NameClaims claims;
    ASSERT_TRUE(claims.claim(folder / "a.obj"));
    struct stat status {};
    ASSERT_EQ(::stat(folder.lock_file().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, GetParam().lock_file);
}

INSTANTIATE_TEST_SUITE_P(NameClaims, LockFileMode,
                         testing::Values(ModeCase{0700, 0600}, ModeCase{0755, 0600},
                                         ModeCase{0775, 0660}, ModeCase{0777, 0666},
                                         ModeCase{01777, 0666}, ModeCase{0757, 0606},
                                         ModeCase{0573, 0066}, ModeCase{0766, 0600}));

// Someone who may not write the folder can neither take a name there, nor read the lock file to
// hold a shared lock that would keep it from being removed.
TEST(NameClaims, AnotherUserWhoMayNotWriteTheFolderCannotHold) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "needs root, and a user nobody";
    const Folder folder;
    ASSERT_EQ(::chmod((folder / "").c_str(), 0755), 0);
    NameClaims claims;
    ASSERT_TRUE(claims.claim(folder / "a.obj"));
    const auto as_nobody = [&](const std::function<int()>& work) {
        return exit_status(in_child([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                return 9;
            return work();
        }));
    };
    EXPECT_EQ(as_nobody([&] {
                  const int reader = ::open(folder.lock_file().c_str(), O_RDONLY);
                  return reader < 0 && errno == EACCES ? 0 : 1;
              }),
              0);
    // Its claim is not held, and it is told why; another name stays free for others.
    EXPECT_EQ(as_nobody([&] {
                  NameClaims other;
                  const bool told = other.claim(folder / "b.obj") && other.failure() &&
                                    other.failure()->find("Permission denied") != std::string::npos;
                  return told ? 0 : 1;
              }),
              0);
    EXPECT_TRUE(claims.claim(folder / "b.obj"));
    EXPECT_FALSE(claims.failure());
}

} // namespace
} // namespace kavrin::shell
