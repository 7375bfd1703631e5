#include "HighScores.h"
#include "GameState.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

void WriteBytes(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class HighScoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "data");
        file = dir / "data" / "score.dat";
    }

    WarningBox Recorder()
    {
        return [this](const std::string& text, const std::string& title) {
            warnings.push_back(title + ": " + text);
        };
    }
    int Leftovers() const
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir / "data"))
            n += e.path().filename() != "score.dat";
        return n;
    }

    ScratchFolder scratch { "kf-scores" };
    const fs::path dir = scratch.path();
    fs::path file;
    std::vector<std::string> warnings;
};

const std::string kDamaged = "エラー: ハイスコアのデータが壊れています。ハイスコアを初期化します。";
const std::string kNotSaved = "エラー: ハイスコアを保存できませんでした。";

TEST(ScoreFile, ExactBytes)
{
    if (ScoreMask != 0x2B6E5C93)
        GTEST_SKIP() << "built with another mask";
    EXPECT_EQ(FormatScoreFile({ 0, -1, 2147483647 }),
        "728652947\r\n-728652948\r\n1418830700\r\n1418830701\r\n");
    EXPECT_EQ(FormatScoreFile({ 10000, 10000, 10000 }),
        "728660867\r\n728660867\r\n728660867\r\n728639907\r\n");
}

TEST(ScoreFile, RoundTripsAnyScoresWhoseSumFits)
{
    const Scores cases[] = { { 0, 0, 0 }, { 10000, 10000, 10000 }, { -5, -2147483000, 7 },
        { 110250, 2147000000, -1 }, { 2147483647, 0, 0 }, { -2147483647 - 1, 0, 0 } };
    for (const Scores& s : cases) {
        const auto back = ParseScoreFile(FormatScoreFile(s));
        ASSERT_TRUE(back.has_value()) << FormatScoreFile(s);
        EXPECT_EQ(*back, s);
    }
}

TEST_F(HighScoresTest, MissingFileGivesDefaultsAndIsCreatedAtOnce)
{
    GameState state;
    LoadHighScores(state, file, Recorder());
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(state.BestScore, (Scores { 10000, 10000, 10000 }));
    EXPECT_EQ(ReadBytes(file), FormatScoreFile({ 10000, 10000, 10000 }));
}

TEST_F(HighScoresTest, ValidAndConsistentlyEditedFilesAreUsed)
{
    GameState state;
    WriteBytes(file, FormatScoreFile({ 1, 2, 3 }) + "junk after the fourth line\r\n");
    LoadHighScores(state, file, Recorder());
    EXPECT_EQ(state.BestScore, (Scores { 1, 2, 3 }));

    // A hand edit that keeps the check value in step is accepted, with blanks and LF alone.
    const std::string edited = FormatScoreFile({ 50000, 60000, 70000 });
    std::string relaxed;
    for (char c : edited)
        if (c != '\r')
            relaxed += c == '\n' ? std::string(" \n") : std::string(1, c);
    WriteBytes(file, relaxed);
    LoadHighScores(state, file, Recorder());
    EXPECT_EQ(state.BestScore, (Scores { 50000, 60000, 70000 }));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(HighScoresTest, DamagedFilesWarnGiveDefaultsAndStayUntouched)
{
    const std::string good = FormatScoreFile({ 20000, 30000, 40000 });
    std::string oneLineChanged = good;
    oneLineChanged[0] = oneLineChanged[0] == '9' ? '8' : '9';
    const std::string maskedMax = std::to_string(2147483647 ^ ScoreMask);
    const std::string overflowSum = maskedMax + "\r\n" + maskedMax + "\r\n"
        + std::to_string(ScoreMask) + "\r\n" + std::to_string(-2 ^ ScoreMask) + "\r\n";
    const std::string cases[] = {
        oneLineChanged,
        good.substr(0, good.rfind("\r\n", good.size() - 3) + 2), // three lines
        "",
        "hello\r\nworld\r\n",
        "1\r\n2\r\nthree\r\n4\r\n",
        "99999999999\r\n0\r\n0\r\n0\r\n",
        "+1\r\n2\r\n3\r\n6\r\n",
        overflowSum,
        std::string("\x00\xff\x13\x37\r\n\x80", 6),
    };
    for (const std::string& bytes : cases) {
        warnings.clear();
        WriteBytes(file, bytes);
        GameState state;
        state.BestScore = { 1, 1, 1 };
        LoadHighScores(state, file, Recorder());
        EXPECT_EQ(warnings, std::vector<std::string> { kDamaged }) << testing::PrintToString(bytes);
        EXPECT_EQ(state.BestScore, (Scores { 10000, 10000, 10000 }));
        EXPECT_EQ(ReadBytes(file), bytes) << "the damaged file is left as it was";
    }
}

TEST_F(HighScoresTest, UnreadablePlacesCountAsDamaged)
{
    fs::create_directory(file);
    GameState state;
    LoadHighScores(state, file, Recorder());
    EXPECT_EQ(warnings, std::vector<std::string> { kDamaged });
    EXPECT_EQ(state.BestScore, (Scores { 10000, 10000, 10000 }));
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(HighScoresTest, FailedSavesKeepTheOldFileAndTellThePlayer)
{
    GameState state;
    state.BestScore = { 11111, 22222, 33333 };
    const std::string old = FormatScoreFile({ 1, 2, 3 });

    // A full disk: the write fails half-way.
    WriteBytes(file, old);
    const auto noSpace = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_FALSE(SaveHighScores(state, ScoreFile(file, false, noSpace), Recorder()));
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(Leftovers(), 0) << "no temporary file is left behind";

    // A read-only score file is not overwritten.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    if (::geteuid() != 0) {
        EXPECT_FALSE(SaveHighScores(state, file, Recorder()));
        EXPECT_EQ(ReadBytes(file), old);
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    // No data folder at all.
    EXPECT_FALSE(SaveHighScores(state, dir / "missing" / "score.dat", Recorder()));
    EXPECT_EQ(warnings.front(), kNotSaved);
    EXPECT_EQ(warnings.size(), ::geteuid() != 0 ? 3U : 2U);

    EXPECT_TRUE(SaveHighScores(state, file, Recorder()));
    LoadHighScores(state, file, Recorder());
    EXPECT_EQ(state.BestScore, (Scores { 11111, 22222, 33333 }));
}

TEST_F(HighScoresTest, AWriterKilledMidSaveLeavesTheOldFile)
{
    const std::string old = FormatScoreFile({ 1, 2, 3 });
    WriteBytes(file, old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Write half of the new file, then die before it can replace the old one.
        const auto halfThenDie = [](int fd, const void* data, std::size_t size) -> ssize_t {
            const ssize_t n = ::write(fd, data, size / 2);
            ::kill(::getpid(), SIGKILL);
            return n;
        };
        GameState state;
        state.BestScore = { 4, 5, 6 };
        SaveHighScores(state, ScoreFile(file, false, halfThenDie),
            [](const std::string&, const std::string&) {});
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(Leftovers(), 1) << "the killed save left its new file behind";
    GameState state;
    LoadHighScores(state, file, Recorder());
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(state.BestScore, (Scores { 1, 2, 3 }));
    EXPECT_EQ(Leftovers(), 0) << "the next start clears it away";
}

} // namespace
