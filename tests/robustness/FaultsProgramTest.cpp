// The built program, started as a player starts it (offscreen, with no sound device), ended
// by each signal once it has loaded and written its score file: it exits at once with status
// 0 and leaves the score file exactly as it was.

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

class ProgramSignal : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        fs::create_directories(dir / "data");
        fs::copy_file(KF_PROGRAM, dir / "kotonohafuda");
        for (const char* name : { "bgm.mid", "pi002.wav", "pi003.wav" })
            fs::copy_file(fs::path(KF_PROGRAM).parent_path() / "data" / name, dir / "data" / name);
    }
    void TearDown() override
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // The exit status once the program has ended, or -1 if it still runs after `limit`.
    int WaitEnd(std::chrono::milliseconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    ScratchFolder scratch { "kf-faults-program" };
    const fs::path dir = scratch.path();
    pid_t pid = -1;
};

TEST_P(ProgramSignal, EndsAtOnceAndLeavesTheScoreFile)
{
    const std::string exe = (dir / "kotonohafuda").string();
    char* argv[] = { const_cast<char*>(exe.c_str()), nullptr };
    ASSERT_EQ(::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);

    // The splash loads the best scores after three seconds and writes the missing file.
    const fs::path score = dir / "data" / "score.dat";
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(score) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(score)) << "the program wrote its score file";
    const std::string bytes = ReadBytes(score);
    struct stat before { };
    ASSERT_EQ(::stat(score.c_str(), &before), 0);

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, GetParam()), 0);
    EXPECT_EQ(WaitEnd(10s), 0) << "the program ends with status 0";
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_LT(took, 2s) << "at once";
    RecordProperty("exit_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

    EXPECT_EQ(ReadBytes(score), bytes);
    struct stat after { };
    ASSERT_EQ(::stat(score.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(
        names, (std::vector<std::string> { "bgm.mid", "pi002.wav", "pi003.wav", "score.dat" }));
}

INSTANTIATE_TEST_SUITE_P(Faults, ProgramSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
    [](const ::testing::TestParamInfo<int>& p) {
        return std::string(p.param == SIGTERM ? "SIGTERM"
                : p.param == SIGINT           ? "SIGINT"
                                              : "SIGHUP");
    });

} // namespace
