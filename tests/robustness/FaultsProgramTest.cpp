// The built program, started as a player starts it (offscreen, with no sound device), ended
// by each signal once it has loaded and written its score file: it exits at once with status
// 0 and leaves the score file exactly as it was.

#include "ProgramCopy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
    ProgramCopy copy { KF_PROGRAM, "kf-faults-program" };
};

TEST_P(ProgramSignal, EndsAtOnceAndLeavesTheScoreFile)
{
    const pid_t pid = copy.Start();

    // The splash loads the best scores after three seconds and writes the missing file.
    const fs::path score = copy.Data() / "score.dat";
    ASSERT_TRUE(ProgramCopy::WaitForFile(score, 30s)) << "the program wrote its score file";
    const std::string bytes = ReadBytes(score);
    struct stat before { };
    ASSERT_EQ(::stat(score.c_str(), &before), 0);

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, GetParam()), 0);
    EXPECT_EQ(copy.WaitEnd(pid, 10s), 0) << "the program ends with status 0";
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
    for (const auto& entry : fs::directory_iterator(copy.Data()))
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
