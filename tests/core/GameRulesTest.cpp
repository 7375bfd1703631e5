#include "GameRules.h"
#include "GameState.h"
#include "ProgramClose.h"
#include "Random.h"
#include "WordList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Records what the rules ask of the window, in order.
class RecordingView final : public GameView {
public:
    std::vector<std::string> log;
    std::map<GameText, std::string> text;
    std::map<GameTimer, bool> running;
    bool passEnabled = false;
    std::function<void()> onMessage; // runs while a "modal" message is open

    void HideWindow() override { log.push_back("hide"); }
    void ShowWindow() override { log.push_back("show"); }
    void SetBoardButton(int index, const std::string& caption) override
    {
        log.push_back("button " + std::to_string(index) + " " + caption);
    }
    void SetText(GameText target, const std::string& t) override { text[target] = t; }
    void SetPassEnabled(bool enabled) override { passEnabled = enabled; }
    void StartTimer(GameTimer timer) override
    {
        running[timer] = true;
        log.push_back("start timer " + std::to_string(static_cast<int>(timer)));
    }
    void StopTimer(GameTimer timer) override { running[timer] = false; }
    void PlaySoundFile(const std::string& file) override { log.push_back("sound " + file); }
    void PlayMidi(const std::string& file) override { log.push_back("midi " + file); }
    void ShowMessage(const std::string& t, const std::string& title) override
    {
        log.push_back("message " + title + ": " + t);
        if (onMessage)
            onMessage();
    }
    void CheckMidiLoop() override { log.push_back("music check"); }
    void ShowAnswerList() override { log.push_back("answers"); }
    void CloseAndShowTitle() override { log.push_back("title"); }
    bool ConfirmExit() override
    {
        log.push_back("exit question");
        return exitAnswer;
    }
    void Terminate() override { log.push_back("end"); }
    bool exitAnswer = true;

    bool Logged(const std::string& entry) const
    {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    std::ptrdiff_t IndexOf(const std::string& entry) const
    {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    }
};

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
        view.log.clear();
    }
    void AnswerAfter(std::uint32_t ms)
    {
        now += ms;
        rules.AnswerClicked(Asked());
    }

    GameState state;
    WordList words;
    SeededRandom rnd { 2024 };
    RecordingView view;
    std::uint32_t now = 1000;
    // The score file, kept in memory; its saves and the warnings go into the view's log, so
    // that their order among the window's steps shows.
    std::string saved;
    bool diskFull = false;
    const ScoreFile scoreFile {
        .read = [](std::size_t) { return ScoreFileContents {}; },
        .replace =
            [this](const std::string& bytes) {
                view.log.push_back("save");
                if (!diskFull)
                    saved = bytes;
                return !diskFull;
            },
        .clearLeftover = [] {},
    };
    GameRules rules { state, words, rnd, view, [this] { return now; }, scoreFile,
        [this](const std::string& text, const std::string& title) {
            view.log.push_back("warning " + title + ": " + text);
        } };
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
    rules.StartStage();

    EXPECT_EQ(words.WordCount, 176);
    EXPECT_EQ(view.log.front(), "hide");
    EXPECT_EQ(view.log[1], "button 0 " + words.KanjiList[0]);
    EXPECT_EQ(view.log[36], "button 35 " + words.KanjiList[35]);
    EXPECT_LT(view.IndexOf("show"), view.IndexOf("message ゲームスタート: 上級ステージ開始！"));
    EXPECT_LT(view.IndexOf("message ゲームスタート: 上級ステージ開始！"),
        view.IndexOf("midi data\\bgm.mid"));
    EXPECT_TRUE(view.running[GameTimer::BgmCheck]);
    EXPECT_TRUE(view.running[GameTimer::Pass]);
    EXPECT_TRUE(view.passEnabled);

    EXPECT_EQ(state.Score, 0);
    EXPECT_EQ(state.Combo, 1);
    EXPECT_EQ(state.QuestionNo, 0);
    EXPECT_EQ(view.text[GameText::Caption], "ことのは札 Ver1.00");
    EXPECT_EQ(view.text[GameText::Level], "上級");
    EXPECT_EQ(view.text[GameText::HiScore], "10000");
    EXPECT_EQ(view.text[GameText::Score], "0");
    EXPECT_EQ(view.text[GameText::Bonus], "");
    EXPECT_EQ(view.text[GameText::Shutsudai], "1問目");
    EXPECT_EQ(view.text[GameText::Yomi], words.YomiList[static_cast<std::size_t>(Asked())]);
    EXPECT_EQ(rules.QuestionStartTick, 1000);
}

TEST_F(GameRulesTest, FastCorrectAnswersBuildACombo)
{
    Start();
    AnswerAfter(4999);
    EXPECT_EQ(state.Score, 1500);
    EXPECT_EQ(view.text[GameText::Bonus], "+1500");
    EXPECT_EQ(view.log.front(), "sound data\\pi002.wav");
    AnswerAfter(300);
    EXPECT_EQ(state.Score, 3150);
    EXPECT_EQ(state.Combo, 3);
    EXPECT_EQ(view.text[GameText::Score], "3150");
    EXPECT_EQ(view.text[GameText::Bonus], "+1650");
    EXPECT_TRUE(view.running[GameTimer::Bonus]);
    EXPECT_EQ(view.text[GameText::Shutsudai], "3問目");
    rules.ClearBonus();
    EXPECT_EQ(view.text[GameText::Bonus], "");
    EXPECT_FALSE(view.running[GameTimer::Bonus]);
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
    EXPECT_EQ(view.log.back(), "start timer 0");
    EXPECT_TRUE(view.Logged("sound data\\pi003.wav"));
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
    EXPECT_EQ(view.log.back(), "start timer 0");
    EXPECT_TRUE(view.Logged("sound data\\pi003.wav"));
    EXPECT_EQ(state.Combo, 2);
    EXPECT_EQ(state.Score, 1500);
    EXPECT_EQ(state.QuestionNo, 2);

    rules.PassWindowClosed();
    EXPECT_FALSE(view.passEnabled);
    EXPECT_FALSE(view.running[GameTimer::Pass]);
    AnswerAfter(100);
    EXPECT_EQ(state.Score, 3150) << "the board still answers once the pass has closed";
    EXPECT_TRUE(view.passEnabled) << "the next question opens the pass again";
}

TEST_F(GameRulesTest, PerfectGameScoresTheMaximumAndSavesBeforeTheMessage)
{
    Start();
    for (int q = 0; q < kQuestionsPerGame; ++q)
        AnswerAfter(1000);
    EXPECT_EQ(state.Score, 110250);
    EXPECT_EQ(state.QuestionNo, 30);
    EXPECT_EQ(state.BestScore[0], 110250);
    EXPECT_TRUE(rules.NewBestFlag);
    const std::string end
        = "message ゲームオーバー: そこまで！得点= 110250\r\n最高得点更新！おめでとう！！";
    const std::vector<std::string> tail(view.log.end() - 5, view.log.end());
    EXPECT_EQ(tail, (std::vector<std::string> { "midi ", "save", end, "answers", "title" }));
    EXPECT_EQ(saved, FormatScoreFile({ 110250, 10000, 10000 }));
    EXPECT_FALSE(view.running[GameTimer::BgmCheck]);
    EXPECT_FALSE(view.running[GameTimer::Pass]);
}

TEST_F(GameRulesTest, ABestScoreThatCannotBeSavedIsToldBeforeTheEndMessage)
{
    diskFull = true;
    Start();
    for (int q = 0; q < kQuestionsPerGame; ++q)
        AnswerAfter(1000);
    const std::vector<std::string> tail(view.log.end() - 5, view.log.end());
    EXPECT_EQ(tail[0], "save");
    EXPECT_EQ(tail[1], "warning エラー: ハイスコアを保存できませんでした。");
    EXPECT_TRUE(tail[2].starts_with("message ゲームオーバー: "));
    EXPECT_EQ(state.BestScore[0], 110250) << "kept for the rest of the session";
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
    EXPECT_EQ(view.text[GameText::HiScore], "3150");
    EXPECT_TRUE(rules.NewBestFlag);
}

TEST_F(GameRulesTest, AScoreEqualToTheBestIsNotANewBest)
{
    state.BestScore[2] = 1500;
    state.SelectedStage = 2;
    Start();
    AnswerAfter(100);
    while (!rules.GameOver())
        rules.PassClicked();
    EXPECT_EQ(state.Score, 1500);
    EXPECT_FALSE(rules.NewBestFlag);
    EXPECT_FALSE(view.Logged("save"));
    EXPECT_TRUE(view.Logged("message ゲームオーバー: そこまで！得点= 1500"));
}

TEST_F(GameRulesTest, AGameIsExactlyThirtyQuestionsAndThenIgnoresClicks)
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
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "title"), 1);
    rules.AnswerClicked(0);
    rules.PassClicked();
    EXPECT_EQ(state.QuestionNo, 30);
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "title"), 1);
}

TEST_F(GameRulesTest, TimersTickingDuringTheEndMessageDoNoHarm)
{
    Start();
    while (state.QuestionNo < 29)
        rules.PassClicked();
    view.onMessage = [this] {
        rules.ClearBonus();
        rules.PassWindowClosed();
    };
    AnswerAfter(100);
    EXPECT_EQ(view.text[GameText::Bonus], "");
    EXPECT_EQ(view.log.back(), "title");
}

// The board and the pass button are live before the deal: a click then finds nothing asked
// yet, in the first game of a run (an empty word list) as in any later one.
TEST_F(GameRulesTest, ClicksBeforeTheFirstQuestionAreIgnored)
{
    const auto clickEverything = [this] {
        for (int i = 0; i < kBoardSize; ++i)
            rules.AnswerClicked(i);
        rules.PassClicked();
    };
    clickEverything();
    EXPECT_TRUE(view.log.empty()) << "first game: nothing sounds, nothing moves";
    EXPECT_EQ(state.QuestionNo, 0);
    EXPECT_EQ(words.WordCount, 0);

    // A later game: the state and the words are the last game's, the window and its rules
    // are new.
    Start();
    while (!rules.GameOver())
        rules.PassClicked();
    RecordingView nextView;
    GameRules next { state, words, rnd, nextView, [this] { return now; }, scoreFile, {} };
    for (int i = 0; i < kBoardSize; ++i)
        next.AnswerClicked(i);
    next.PassClicked();
    EXPECT_TRUE(nextView.log.empty());
    EXPECT_EQ(state.QuestionNo, kQuestionsPerGame);

    next.StartStage();
    nextView.log.clear();
    now += 100;
    next.AnswerClicked(Asked());
    EXPECT_EQ(state.Score, 1500) << "once the question is up, a click answers it";
    EXPECT_EQ(nextView.log.front(), "sound data\\pi002.wav");
}

TEST_F(GameRulesTest, TheMusicCheckGoesToTheMusic)
{
    Start();
    rules.CheckMusic();
    EXPECT_EQ(view.log, std::vector<std::string> { "music check" });
}

TEST_F(GameRulesTest, ClosingTheGameWindowForEachReason)
{
    const struct {
        std::int16_t mode;
        bool answer;
        std::vector<std::string> log;
        bool cancels;
    } cases[] = {
        { CloseByPlayer, false, { "exit question" }, true },
        { CloseByPlayer, true, { "exit question", "midi ", "end" }, false },
        { CloseByProgram, true, {}, false },
        { CloseBySession, true, { "midi ", "end" }, false },
        { CloseByTaskManager, true, { "midi ", "end" }, false },
    };
    Start();
    for (const auto& c : cases) {
        view.log.clear();
        view.exitAnswer = c.answer;
        std::int16_t cancel = 0;
        rules.QueryUnload(cancel, c.mode);
        EXPECT_EQ(view.log, c.log) << "reason " << c.mode;
        EXPECT_EQ(cancel == -1, c.cancels) << "reason " << c.mode;
    }
}

} // namespace
