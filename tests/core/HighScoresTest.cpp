// The score file's format and what loading and saving do with it, over a store in memory: the
// real disk and its failures are the platform's tests (tests/wiring/ScoreFileOnDiskTest.cpp).

#include "HighScores.h"
#include "GameState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// A score file in memory that records what was done to it and fails when told to.
struct MemoryStore {
    ScoreFileContents::Found found = ScoreFileContents::Found::Missing;
    std::string bytes;
    bool replaceFails = false;
    std::vector<std::string> calls;
    int bestsKept = 0;

    void Put(std::string b)
    {
        found = ScoreFileContents::Found::Bytes;
        bytes = std::move(b);
    }

    ScoreFile File()
    {
        return {
            .read =
                [this](std::size_t limit) {
                    calls.push_back("read");
                    return ScoreFileContents { found, bytes.substr(0, limit) };
                },
            .replace =
                [this](const std::string& b) {
                    calls.push_back("replace");
                    if (replaceFails)
                        return false;
                    Put(b);
                    return true;
                },
            .clearLeftover = [this] { calls.push_back("clear"); },
            .bestKept = [this] { ++bestsKept; },
        };
    }
};

class HighScoresTest : public ::testing::Test {
protected:
    MemoryStore store;
};

const ScoreWarning kDamaged = "ハイスコアのデータが壊れています。ハイスコアを初期化します。";
const ScoreWarning kNotSaved = "ハイスコアを保存できませんでした。";
const Scores kDefaults { 10000, 10000, 10000 };

TEST(ScoreFileFormat, ExactBytes)
{
    if (ScoreMask != 0x2B6E5C93)
        GTEST_SKIP() << "built with another mask";
    EXPECT_EQ(FormatScoreFile({ 0, -1, 2147483647 }),
        "728652947\r\n-728652948\r\n1418830700\r\n1418830701\r\n");
    EXPECT_EQ(FormatScoreFile({ 10000, 10000, 10000 }),
        "728660867\r\n728660867\r\n728660867\r\n728639907\r\n");
}

// Whatever three scores the program holds, the file it writes reads back the same: those read
// from a file whose sum lies at the 32-bit limit and then raised in play, negative ones too.
TEST(ScoreFileFormat, RoundTripsAnyScores)
{
    constexpr std::int32_t kMax = 2147483647;
    constexpr std::int32_t kMin = -kMax - 1;
    const Scores cases[] = { { 0, 0, 0 }, { 10000, 10000, 10000 }, { -5, -2147483000, 7 },
        { 110250, 2147000000, -1 }, { kMax, 0, 0 }, { kMin, 0, 0 },
        { kMax - 20000, 10000, 10000 }, // the sum at the limit
        { kMax - 20000, 10001, 10000 }, // one above it: a best raised in play
        { kMax - 20000, 110250, 10000 }, { kMax, kMax, kMax }, { kMin, kMin, kMin },
        { kMin, -1, 0 }, { kMax, kMin, -1 } };
    for (const Scores& s : cases) {
        const auto back = ParseScoreFile(FormatScoreFile(s));
        ASSERT_TRUE(back.has_value()) << FormatScoreFile(s);
        EXPECT_EQ(*back, s);
    }
}

TEST_F(HighScoresTest, ABestRaisedPastTheLimitIsSavedAndReadBack)
{
    GameState state;
    store.Put(FormatScoreFile({ 2147483647 - 20000, 10000, 10000 }));
    ASSERT_EQ(LoadHighScores(state, store.File()), std::nullopt);
    state.BestScore[1] = 110250;
    ASSERT_EQ(SaveHighScores(state, store.File()), std::nullopt);
    GameState next;
    EXPECT_EQ(LoadHighScores(next, store.File()), std::nullopt) << "no damaged-file message";
    EXPECT_EQ(next.BestScore, state.BestScore);
}

TEST_F(HighScoresTest, MissingFileGivesDefaultsAndIsCreatedAtOnce)
{
    GameState state;
    EXPECT_EQ(LoadHighScores(state, store.File()), std::nullopt);
    EXPECT_EQ(state.BestScore, kDefaults);
    EXPECT_EQ(store.bytes, FormatScoreFile(kDefaults));
    EXPECT_EQ(store.calls, (std::vector<std::string> { "clear", "read", "replace" }))
        << "what a cut-off save left is cleared before the file is read";
}

TEST_F(HighScoresTest, ValidAndConsistentlyEditedFilesAreUsed)
{
    GameState state;
    store.Put(FormatScoreFile({ 1, 2, 3 }) + "junk after the fourth line\r\n");
    EXPECT_EQ(LoadHighScores(state, store.File()), std::nullopt);
    EXPECT_EQ(state.BestScore, (Scores { 1, 2, 3 }));

    // A hand edit that keeps the check value in step is accepted, with blanks and LF alone.
    const std::string edited = FormatScoreFile({ 50000, 60000, 70000 });
    std::string relaxed;
    for (char c : edited)
        if (c != '\r')
            relaxed += c == '\n' ? std::string(" \n") : std::string(1, c);
    store.Put(relaxed);
    EXPECT_EQ(LoadHighScores(state, store.File()), std::nullopt);
    EXPECT_EQ(state.BestScore, (Scores { 50000, 60000, 70000 }));
    EXPECT_EQ(std::count(store.calls.begin(), store.calls.end(), "replace"), 0)
        << "a good file is only read";
}

TEST_F(HighScoresTest, DamagedFilesWarnGiveDefaultsAndStayUntouched)
{
    const std::string good = FormatScoreFile({ 20000, 30000, 40000 });
    std::string oneLineChanged = good;
    oneLineChanged[0] = oneLineChanged[0] == '9' ? '8' : '9';
    const std::string cases[] = {
        oneLineChanged,
        good.substr(0, good.rfind("\r\n", good.size() - 3) + 2), // three lines
        "",
        "hello\r\nworld\r\n",
        "1\r\n2\r\nthree\r\n4\r\n",
        "99999999999\r\n0\r\n0\r\n0\r\n",
        "+1\r\n2\r\n3\r\n6\r\n",
        std::string("\x00\xff\x13\x37\r\n\x80", 6),
    };
    for (const std::string& bytes : cases) {
        store.calls.clear();
        store.Put(bytes);
        GameState state;
        state.BestScore = { 1, 1, 1 };
        EXPECT_EQ(LoadHighScores(state, store.File()), kDamaged) << testing::PrintToString(bytes);
        EXPECT_EQ(state.BestScore, kDefaults);
        EXPECT_EQ(store.bytes, bytes) << "the damaged file is left as it was";
        EXPECT_EQ(store.calls, (std::vector<std::string> { "clear", "read" }));
    }
}

TEST_F(HighScoresTest, AnUnreadableFileCountsAsDamaged)
{
    store.found = ScoreFileContents::Found::Unreadable;
    GameState state;
    EXPECT_EQ(LoadHighScores(state, store.File()), kDamaged);
    EXPECT_EQ(state.BestScore, kDefaults);
    EXPECT_EQ(store.calls, (std::vector<std::string> { "clear", "read" }));
}

TEST_F(HighScoresTest, AFailedSaveTellsThePlayerAndAGoodOneIsReadBack)
{
    GameState state;
    state.BestScore = { 11111, 22222, 33333 };
    store.Put(FormatScoreFile({ 1, 2, 3 }));
    store.replaceFails = true;
    EXPECT_EQ(SaveHighScores(state, store.File()), kNotSaved);
    EXPECT_EQ(store.bytes, FormatScoreFile({ 1, 2, 3 }));

    // A missing file that cannot be made: the defaults, and the player is told.
    MemoryStore nowhere;
    nowhere.replaceFails = true;
    GameState fresh;
    EXPECT_EQ(LoadHighScores(fresh, nowhere.File()), kNotSaved);
    EXPECT_EQ(fresh.BestScore, kDefaults);

    store.replaceFails = false;
    EXPECT_EQ(SaveHighScores(state, store.File()), std::nullopt);
    GameState next;
    EXPECT_EQ(LoadHighScores(next, store.File()), std::nullopt);
    EXPECT_EQ(next.BestScore, state.BestScore);
}

// The page asks the browser to keep its storage once it holds a best worth keeping: never for
// the start-up's file of defaults, nor for a save that failed.
TEST_F(HighScoresTest, OnlyASavedBestOfThePlayersOwnIsToldAsKept)
{
    GameState state;
    ASSERT_EQ(LoadHighScores(state, store.File()), std::nullopt);
    EXPECT_EQ(store.bestsKept, 0) << "the defaults made at start-up";
    state.BestScore[1] = 12000;
    store.replaceFails = true;
    ASSERT_EQ(SaveHighScores(state, store.File()), kNotSaved);
    EXPECT_EQ(store.bestsKept, 0);
    store.replaceFails = false;
    ASSERT_EQ(SaveHighScores(state, store.File()), std::nullopt);
    EXPECT_EQ(store.bestsKept, 1);
}

} // namespace
