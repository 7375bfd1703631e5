// The rules of one game through a recording view (RecordingFrontEnd.h): the deal, the scoring,
// passes and the pass window, the best score. What follows a game's end (the save, the end
// message, the answer list) and the window's close are the program's: ProgramTest.cpp.

#include "GameRules.h"
#include "GameState.h"
#include "RecordingFrontEnd.h"
#include "WordList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using W = Window;
using C = Control;

class GameRulesTest : public ::testing::Test {
protected:
    GameRulesTest()
    {
        state.StageName = { "初級", "上級", "おまけ" };
        state.BestScore = { 10000, 10000, 10000 };
    }

    // The board position of the word asked now.
    int Asked() const { return words.QuestionOrder[static_cast<std::size_t>(state.QuestionNo)]; }
    int AnyWrong() const { return Asked() == 0 ? 1 : 0; }
    void Start()
    {
        rules.StartStage();
        rules.Begin();
        view.log.clear();
    }
    void AnswerAfter(std::uint32_t ms)
    {
        now += ms;
        rules.AnswerClicked(Asked());
    }
    std::string Text(Control c) const { return view.Text(W::Game, c); }
    bool Running(Timer t) const { return view.timers.count(t) != 0; }

    GameState state;
    WordList words;
    SeededRandom rnd { 2024 };
    RecordingView view;
    RecordingMedia media { view.log };
    std::uint32_t now = 1000;
    GameRules rules { state, words, rnd, view, media, [this] { return now; } };
};

TEST(AnswerGain, FollowsTimeAndCombo)
{
    const struct {
        std::int32_t tenths;
        std::int16_t combo;
        std::int32_t gain;
    } cases[] = {
        { 0, 1, 1500 },
        { 49, 1, 1500 },
        { 49, 2, 1650 },
        { 49, 11, 3000 },
        { 50, 1, 1500 },
        { 50, 2, 1650 },
        { 50, 11, 3000 },
        { 75, 1, 1250 },
        { 75, 2, 1375 },
        { 75, 11, 2500 },
        { 99, 1, 1010 },
        { 99, 2, 1111 },
        { 99, 11, 2020 },
        { 100, 1, 1000 },
        { 100, 2, 1100 },
        { 100, 11, 2000 },
        { 5000, 1, 1000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnswerGain(c.tenths, c.combo), c.gain)
            << c.tenths << " tenths, combo " << c.combo;
}

TEST_F(GameRulesTest, StartStageDealsResetsAndAsksTheFirstQuestion)
{
    state.SelectedStage = 1;
    state.Score = 77;
    state.Combo = 5;
    state.QuestionNo = 29;
    EXPECT_EQ(rules.StartStage(), "上級ステージ開始！");

    EXPECT_EQ(words.WordCount, 176);
    EXPECT_EQ(view.log, (std::vector<std::string> { "hide frmMain", "show frmMain" }));
    for (int i : { 0, 35 }) {
        EXPECT_EQ(view.Text(W::Game, C::cmdKanji, i), words.KanjiList[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(view.Enabled(W::Game, C::cmdKanji, i));
    }
    EXPECT_EQ(state.Score, 0);
    EXPECT_EQ(state.Combo, 1);
    EXPECT_EQ(state.QuestionNo, 0);
    EXPECT_EQ(Text(C::Caption), "ことのは札 Ver1.00");
    EXPECT_EQ(Text(C::lblLevel), "上級");
    EXPECT_EQ(Text(C::lblHiScore), "10000");
    EXPECT_EQ(Text(C::lblScore), "0");
    EXPECT_EQ(Text(C::lblShutsudai), "") << "no question before the start message is closed";
    EXPECT_FALSE(Running(Timer::BGM_Check));

    rules.Begin();
    EXPECT_EQ(view.log[2], "midi /game/data\\bgm.mid");
    EXPECT_TRUE(Running(Timer::BGM_Check));
    EXPECT_TRUE(Running(Timer::TimerPass));
    EXPECT_TRUE(view.Enabled(W::Game, C::cmdPass));
    EXPECT_EQ(Text(C::lblBonus), "");
    EXPECT_EQ(Text(C::lblShutsudai), "1問目");
    EXPECT_EQ(Text(C::lblYomi), words.YomiList[static_cast<std::size_t>(Asked())]);
    EXPECT_EQ(rules.QuestionStartTick, 1000);
}

TEST_F(GameRulesTest, FastCorrectAnswersBuildACombo)
{
    Start();
    AnswerAfter(4999);
    EXPECT_EQ(state.Score, 1500);
    EXPECT_EQ(Text(C::lblBonus), "+1500");
    EXPECT_EQ(view.log.front(), "sound /game/data\\pi002.wav 1");
    AnswerAfter(300);
    EXPECT_EQ(state.Score, 3150);
    EXPECT_EQ(state.Combo, 3);
    EXPECT_EQ(Text(C::lblScore), "3150");
    EXPECT_EQ(Text(C::lblBonus), "+1650");
    EXPECT_TRUE(Running(Timer::TimerBonus));
    EXPECT_EQ(Text(C::lblShutsudai), "3問目");
    rules.ClearBonus();
    EXPECT_EQ(Text(C::lblBonus), "");
    EXPECT_FALSE(Running(Timer::TimerBonus));
}

TEST_F(GameRulesTest, AnswerTimeIsCutToWholeTenths)
{
    const struct {
        std::uint32_t ms;
        std::int32_t tenths;
        std::int32_t score;
    } cases[] = { { 5000, 50, 1500 }, { 7599, 75, 1250 }, { 9999, 99, 1010 }, { 10000, 100, 1000 },
        { 600000, 6000, 1000 } };
    for (const auto& c : cases) {
        Start();
        AnswerAfter(c.ms);
        EXPECT_EQ(rules.ElapsedTenths, c.tenths) << c.ms << " ms";
        EXPECT_EQ(state.Score, c.score) << c.ms << " ms";
    }
}

TEST_F(GameRulesTest, AnswerTimeSpansTheWrapOfTheTickCount)
{
    now = 0xFFFFFF00U;
    Start();
    AnswerAfter(4000); // the count wraps past zero meanwhile
    EXPECT_EQ(rules.ElapsedTenths, 40);
    EXPECT_EQ(state.Score, 1500);
}

TEST_F(GameRulesTest, WrongAnswerResetsTheComboAndKeepsTheScore)
{
    Start();
    AnswerAfter(100);
    AnswerAfter(100);
    rules.AnswerClicked(AnyWrong());
    EXPECT_EQ(state.Score, 3150);
    EXPECT_EQ(state.Combo, 1);
    EXPECT_EQ(state.QuestionNo, 3);
    EXPECT_TRUE(view.Logged("sound /game/data\\pi003.wav 1"));
    EXPECT_EQ(Text(C::lblShutsudai), "4問目") << "the question is not asked again";
    AnswerAfter(100);
    EXPECT_EQ(state.Score, 4650) << "the run starts again at combo 1";
}

TEST_F(GameRulesTest, AButtonAlreadyAskedCountsAsWrong)
{
    Start();
    const int first = Asked();
    AnswerAfter(100);
    rules.AnswerClicked(first);
    EXPECT_EQ(state.Combo, 1);
    EXPECT_EQ(state.Score, 1500);
}

TEST_F(GameRulesTest, PassKeepsScoreAndComboAndClosesAfterFiveSeconds)
{
    Start();
    AnswerAfter(100);
    rules.PassClicked();
    EXPECT_TRUE(view.Logged("sound /game/data\\pi003.wav 1"));
    EXPECT_EQ(state.Combo, 2);
    EXPECT_EQ(state.Score, 1500);
    EXPECT_EQ(state.QuestionNo, 2);
    EXPECT_TRUE(Running(Timer::TimerPass)) << "a full five seconds for the next question";

    rules.PassWindowClosed();
    EXPECT_FALSE(view.Enabled(W::Game, C::cmdPass));
    EXPECT_FALSE(Running(Timer::TimerPass));
    AnswerAfter(100);
    EXPECT_EQ(state.Score, 3150) << "the board still answers once the pass has closed";
    EXPECT_TRUE(view.Enabled(W::Game, C::cmdPass)) << "the next question opens the pass again";
}

TEST_F(GameRulesTest, BestScoreFollowsTheScoreOnceItIsPassed)
{
    state.BestScore[0] = 3000;
    Start();
    AnswerAfter(100);
    EXPECT_EQ(state.BestScore[0], 3000);
    EXPECT_FALSE(rules.NewBestFlag);
    AnswerAfter(100);
    EXPECT_EQ(state.BestScore[0], 3150);
    EXPECT_EQ(Text(C::lblHiScore), "3150");
    EXPECT_TRUE(rules.NewBestFlag);
    EXPECT_EQ(rules.EndMessage(), "そこまで！得点= 3150\r\n最高得点更新！おめでとう！！");
}

TEST_F(GameRulesTest, AGameIsExactlyThirtyQuestionsThenTheMusicStopsAndClicksAreIgnored)
{
    Start();
    int questions = 0;
    while (!rules.GameOver()) {
        ++questions;
        if (questions % 2 == 0)
            rules.PassClicked();
        else
            rules.AnswerClicked(AnyWrong());
    }
    EXPECT_EQ(questions, 30);
    EXPECT_EQ(view.log.back(), "midi ");
    EXPECT_FALSE(Running(Timer::BGM_Check));
    EXPECT_FALSE(Running(Timer::TimerPass));
    EXPECT_EQ(rules.EndMessage(), "そこまで！得点= 0");
    const std::size_t logged = view.log.size();
    rules.AnswerClicked(0);
    rules.PassClicked();
    EXPECT_EQ(state.QuestionNo, 30);
    EXPECT_EQ(view.log.size(), logged);
}

} // namespace
