// The real program, started as a player starts it (offscreen, with no sound device): the
// splash hands over to the title after three seconds and the score file appears; a second
// copy ends at once; a signal ends the program; a killed copy does not block the next start.

#include "ProgramCopy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class Program : public ::testing::Test {
protected:
    pid_t Start() { return copy.Start(); }
    int WaitEnd(pid_t pid, std::chrono::milliseconds limit) { return copy.WaitEnd(pid, limit); }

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
    ProgramCopy copy { KF_PROGRAM, "kf-program-\\copy" };
};

TEST_F(Program, StartsOnceEndsOnASignalAndSurvivesAKill)
{
    const pid_t first = Start();
    ASSERT_TRUE(ProgramCopy::WaitForFile(copy.Data() / "score.dat", 20s))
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
