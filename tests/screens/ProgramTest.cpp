// The real program, started as a player starts it (offscreen, with no sound device): the
// splash hands over to the title after three seconds and the score file appears; a second
// copy ends at once; a signal ends the program; a killed copy does not block the next start.

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        fs::create_directories(dir / "data");
        fs::copy_file(KF_PROGRAM, dir / "kotonohafuda");
        for (const auto& entry :
            fs::directory_iterator(fs::path(KF_PROGRAM).parent_path() / "data"))
            if (entry.path().filename() != "score.dat")
                fs::copy_file(entry.path(), dir / "data" / entry.path().filename());
    }
    void TearDown() override
    {
        for (pid_t pid : started)
            ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, WNOHANG);
    }

    pid_t Start()
    {
        const std::string exe = (dir / "kotonohafuda").string();
        char* argv[] = { const_cast<char*>(exe.c_str()), nullptr };
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);
        started.push_back(pid);
        return pid;
    }

    // The exit status once the process has ended, or -1 if it still runs after `limit`.
    static int WaitEnd(pid_t pid, std::chrono::milliseconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    bool WaitForFile(const fs::path& file, std::chrono::milliseconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (fs::exists(file))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // True once the process holds the one-copy lock (the system lists it in /proc/locks).
    static bool TakesTheLock(pid_t pid, std::chrono::milliseconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream locks("/proc/locks");
            std::string line;
            while (std::getline(locks, line)) {
                std::istringstream fields(line);
                std::string number, kind, mode, access, owner;
                fields >> number >> kind >> mode >> access >> owner;
                if (kind == "FLOCK" && owner == std::to_string(pid))
                    return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // A folder with a backslash in its name: only the data names use it to separate folders.
    ScratchFolder scratch { "kf-program-\\copy" };
    const fs::path dir = scratch.path();
    std::vector<pid_t> started;
};

TEST_F(Program, StartsOnceEndsOnASignalAndSurvivesAKill)
{
    const pid_t first = Start();
    ASSERT_TRUE(WaitForFile(dir / "data" / "score.dat", 20s))
        << "the splash loads the best scores and creates the missing file";

    const pid_t second = Start();
    EXPECT_EQ(WaitEnd(second, 10s), 0) << "a second copy ends at once, quietly";
    EXPECT_EQ(WaitEnd(first, 200ms), -1) << "the first copy runs on";

    ::kill(first, SIGTERM);
    EXPECT_EQ(WaitEnd(first, 10s), 0) << "a signal ends the program at once";

    const pid_t killed = Start();
    ASSERT_TRUE(TakesTheLock(killed, 10s));
    ::kill(killed, SIGKILL);
    EXPECT_EQ(WaitEnd(killed, 10s), 128 + SIGKILL);
    const pid_t next = Start();
    EXPECT_TRUE(TakesTheLock(next, 10s)) << "a killed copy leaves no lock behind";
    ::kill(next, SIGTERM);
    EXPECT_EQ(WaitEnd(next, 10s), 0);
}

} // namespace
