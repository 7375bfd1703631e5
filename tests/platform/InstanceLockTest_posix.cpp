// The one-copy lock, taken by probe processes on targets of each test's own: the program's
// file (a copy of the probe, locking itself as the portable program does) and a player's data
// folder that does not exist yet; the lock's failures and odd targets; the folders of each
// layout; and what a save keeps of the file it replaces.

#include "DurableFile.h"
#include "Folders.h"
#include "InstanceLock.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Probe {
    pid_t pid = 0;
    int input = -1; // closing it lets a "first" probe end
    int output = -1;
};

namespace fs = std::filesystem;

// Each test runs probes of its own on a lock target of its own.
class InstanceLockProbes : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        probe = scratch.path() / "probe";
        fs::copy_file(KF_PROBE, probe);
        target = GetParam() ? (scratch.path() / "home" / ".local" / "share" / "kotonohafuda")
                            : fs::path("/proc/self/exe");
    }
    Probe StartProbe();

    ScratchFolder scratch { "kf-instance" };
    fs::path probe;
    fs::path target;
};

Probe InstanceLockProbes::StartProbe()
{
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string exe = probe.string();
    const std::string on = target.string();
    char* argv[] = { const_cast<char*>(exe.c_str()), const_cast<char*>(on.c_str()), nullptr };
    Probe p;
    EXPECT_EQ(::posix_spawn(&p.pid, exe.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    p.input = in[1];
    p.output = out[0];
    return p;
}

std::string Answer(const Probe& p)
{
    std::string line;
    char c = 0;
    while (::read(p.output, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

int End(Probe& p, bool kill)
{
    if (kill)
        ::kill(p.pid, SIGKILL);
    ::close(p.input);
    ::close(p.output);
    int status = 0;
    ::waitpid(p.pid, &status, 0);
    return status;
}

TEST_P(InstanceLockProbes, OneCopyAtATimeAndAKilledCopyBlocksNothing)
{
    Probe first = StartProbe();
    ASSERT_EQ(Answer(first), "first");
    Probe second = StartProbe();
    EXPECT_EQ(Answer(second), "another");
    EXPECT_EQ(WEXITSTATUS(End(second, false)), 3);

    End(first, true); // killed while holding the lock
    Probe next = StartProbe();
    EXPECT_EQ(Answer(next), "first");
    End(next, false);
    if (GetParam()) {
        struct stat made { };
        ASSERT_EQ(::stat(target.c_str(), &made), 0);
        EXPECT_TRUE(S_ISDIR(made.st_mode));
        EXPECT_EQ(made.st_mode & 0777, 0700U) << "the player's folder is the player's alone";
    }
}

TEST_P(InstanceLockProbes, CopiesStartedTogetherLeaveExactlyOne)
{
    std::vector<Probe> probes;
    for (int i = 0; i < 20; ++i)
        probes.push_back(StartProbe());
    int firsts = 0;
    for (Probe& p : probes)
        firsts += Answer(p) == "first";
    EXPECT_EQ(firsts, 1);
    for (Probe& p : probes)
        End(p, false);
}

INSTANTIATE_TEST_SUITE_P(Lock, InstanceLockProbes, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& p) {
        return std::string(p.param ? "PerPlayer" : "PerProgramFile");
    });

// Where the files are, in each layout.
TEST(Folders, PortableKeepsEverythingBesideTheProgram)
{
    const platform::ProgramFolders f = platform::PortableFolders("/home/a/games\\kana");
    EXPECT_EQ(f.mediaFolder, "/home/a/games\\kana");
    EXPECT_EQ(f.scoreFile, "/home/a/games\\kana/data/score.dat")
        << "the folder's name kept as it is";
    EXPECT_FALSE(f.playerFolder);
    EXPECT_EQ(f.lockTarget, "/proc/self/exe");
}

TEST(Folders, InstalledForEveryUserKeepsTheScoresInThePlayersFolder)
{
    const struct {
        const char* dataHome;
        const char* home;
        const char* folder;
    } cases[] = {
        { "/data/alice", "/home/alice", "/data/alice/kotonohafuda" },
        { nullptr, "/home/alice", "/home/alice/.local/share/kotonohafuda" },
        { "", "/home/alice", "/home/alice/.local/share/kotonohafuda" },
        { "relative/place", "/home/alice", "/home/alice/.local/share/kotonohafuda" },
    };
    for (const auto& c : cases) {
        const auto getenv = [&](const char* name) -> const char* {
            return std::string(name) == "XDG_DATA_HOME" ? c.dataHome
                : std::string(name) == "HOME"           ? c.home
                                                        : nullptr;
        };
        const platform::ProgramFolders f
            = platform::PlayerFolders("/usr/share/games/kotonohafuda", getenv);
        SCOPED_TRACE(c.dataHome != nullptr ? c.dataHome : "(unset)");
        EXPECT_EQ(f.mediaFolder, "/usr/share/games/kotonohafuda");
        EXPECT_EQ(f.scoreFile, fs::path(c.folder) / "score.dat");
        EXPECT_TRUE(f.playerFolder);
        EXPECT_EQ(f.lockTarget, c.folder) << "one copy per player";
    }
}

// A home that is not an absolute folder gives no folder: the scores are not kept relative to
// wherever the program was started, and nothing is locked, so the game starts.
TEST(Folders, ARelativeHomeGivesNoFolderAtAll)
{
    const struct {
        const char* dataHome;
        const char* home;
    } cases[] = { { nullptr, "relative/home" }, { "relative/data", "." }, { "", "~" } };
    for (const auto& c : cases) {
        const auto getenv = [&](const char* name) -> const char* {
            return std::string(name) == "XDG_DATA_HOME" ? c.dataHome
                : std::string(name) == "HOME"           ? c.home
                                                        : nullptr;
        };
        SCOPED_TRACE(c.home);
        const platform::ProgramFolders f
            = platform::PlayerFolders("/usr/share/games/kotonohafuda", getenv);
        EXPECT_EQ(f.scoreFile, fs::path());
        EXPECT_EQ(f.lockTarget, fs::path());
        platform::InstanceLock lock(f.lockTarget);
        EXPECT_FALSE(lock.AnotherInstanceRunning());
    }
}

// Only the system's "would block" means another copy holds the lock; a file system without
// locks (a network home with no lock service) must not keep the game from starting.
TEST(InstanceLockErrors, OnlyWouldBlockMeansAnotherCopy)
{
    ScratchFolder scratch("kf-lockerror");
    const fs::path target = scratch.path() / "program";
    std::ofstream(target) << "a program file";
    const struct {
        int error;
        bool another;
    } cases[] = { { 0, false }, { EWOULDBLOCK, true }, { ENOLCK, false }, { EOPNOTSUPP, false },
        { EINVAL, false }, { EBADF, false } };
    for (const auto& c : cases) {
        platform::InstanceLock lock(target, [&] { return c.error; });
        EXPECT_EQ(lock.AnotherInstanceRunning(), c.another) << std::strerror(c.error);
    }
}

// A FIFO, a socket or a device where the lock is taken is not waited on; the game starts.
// Each is tried in a child that an alarm ends if the lock hangs.
TEST(InstanceLockTargets, WhatIsNoFileNorFolderNeitherHangsNorBlocks)
{
    ScratchFolder scratch("kf-locktarget");
    const fs::path fifo = scratch.path() / "kotonohafuda";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = scratch.path() / "socket";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const fs::path link = scratch.path() / "link-to-fifo";
    fs::create_symlink(fifo, link);

    for (const fs::path& target : { fifo, socketPath, link, fs::path("/dev/null") }) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(10);
            platform::InstanceLock lock(target);
            ::_exit(lock.AnotherInstanceRunning() ? 3 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << target << " hung the start";
        EXPECT_EQ(WEXITSTATUS(status), 0) << target;
    }
    ::close(sock);
}

// The replaced file keeps the permissions the player gave it; a new one is readable by all.
TEST(DurableReplace, AnExistingFileKeepsItsPermissions)
{
    ScratchFolder scratch("kf-perms");
    const fs::path file = scratch.path() / "score.dat";
    for (const mode_t mode : { 0600U, 0640U, 0604U, 0664U }) {
        std::ofstream(file) << "old";
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_TRUE(platform::ReplaceDurably(file, "new"));
        struct stat info { };
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, mode);
    }
    fs::remove(file);
    ASSERT_TRUE(platform::ReplaceDurably(file, "new"));
    struct stat info { };
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644U);
}

} // namespace
