/*
 * Drives ProgramFlow directly with a GameState, an in-memory ScoreFile and a view that turns each
 * window shown or closed into a line of text. The fixture's reader returns whatever `stored` holds
 * at the moment of the read, so a test sets it before calling SplashDone. Saves always succeed.
 * Warnings go into the same log as the windows, which lets a test check that a warning comes
 * before the title is shown.
 */
#include "ProgramFlow.h"
#include "HighScores.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every window shown or closed, and every warning, in the order they came.
struct RecordingFlowView : FlowView {
    std::vector<std::string> log;
    void Show(FlowWindow window) override { log.push_back("show " + Name(window)); }
    void Close(FlowWindow window) override { log.push_back("close " + Name(window)); }
    static std::string Name(FlowWindow window)
    {
        switch (window) {
        case FlowWindow::Splash:
            return "splash";
        case FlowWindow::Title:
            return "title";
        case FlowWindow::Game:
            return "game";
        }
        // Reached only for a value outside the three listed enumerators, so an unexpected window
        // still logs something readable.
        return "?";
    }
};

class ProgramFlowTest : public ::testing::Test {
protected:
    GameState state;
    SeededRandom rnd { 1 };
    std::string stored;
    ScoreFile file {
        .read =
            [this](std::size_t) {
                return ScoreFileContents { ScoreFileContents::Found::Bytes, stored };
            },
        .replace = [](const std::string&) { return true; },
        .clearLeftover = [] {},
    };
    RecordingFlowView view;
    // Declared after state, file and view so that those members are constructed before the flow
    // that is given them.
    ProgramFlow flow { state, file, view };
    WarningBox warn = [this](const std::string& text, const std::string&) {
        view.log.push_back("warn " + text);
    };
};

TEST_F(ProgramFlowTest, AWholeRoundFromSplashToTitleAndBack)
{
    // The end callback fails the test if the flow calls it at any point in this round.
    flow.SplashLoaded({ [] { return false; }, [] { FAIL() << "must not end"; }, rnd, 5 });
    stored = FormatScoreFile({ 12000, 11000, 10500 });
    flow.SplashDone(warn);
    EXPECT_EQ(state.BestScore, (Scores { 12000, 11000, 10500 }));

    flow.StageChosen(2);
    EXPECT_EQ(state.SelectedStage, 2);
    flow.GameDone();

    EXPECT_EQ(view.log,
        (std::vector<std::string> { "show title", "close splash", "show game", "close title",
            "close game", "show title" }));
}

TEST_F(ProgramFlowTest, ADamagedFileIsToldOverTheSplashBeforeTheTitleComes)
{
    stored = "damaged";
    flow.SplashDone(warn);
    // Three entries: the warning, then the title shown, then the splash closed.
    ASSERT_EQ(view.log.size(), 3U);
    EXPECT_EQ(view.log[0], std::string("warn ") + kScoreDamagedText);
    EXPECT_EQ(view.log[1], "show title");
    // A damaged file gives 10000 for each of the three stages.
    EXPECT_EQ(state.BestScore, (Scores { 10000, 10000, 10000 }));
}

TEST_F(ProgramFlowTest, TheTitleShowsEachStageWithItsBestAndItsRecord)
{
    flow.SplashLoaded({ [] { return false; }, [] {}, rnd, 5 });
    // The -3 checks that a negative best is printed as it is, sign included.
    state.BestScore = { 10000, 98765, -3 };
    const TitleTexts texts = TitleTextsFor(state);
    EXPECT_EQ(texts.caption, "ことのは札 Ver1.00");
    EXPECT_EQ(texts.stage, (std::array<std::string, 3> { "初級", "上級", "おまけ" }));
    EXPECT_EQ(texts.best,
        (std::array<std::string, 3> { "最高得点：10000", "最高得点：98765", "最高得点：-3" }));
    EXPECT_EQ(texts.record,
        (std::array<std::string, 3> {
            "世界記録：110010", "世界記録：106466", "世界記録：107396" }));
}

} // namespace
