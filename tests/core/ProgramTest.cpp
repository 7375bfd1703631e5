// The whole program through a front end of the test's own (RecordingFrontEnd.h): no window,
// no browser, the test's clock. A whole round, the close asked for and a timer firing under
// every box, the exit question, and events that come out of turn.

#include "RecordingFrontEnd.h"

#include "WindowTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using W = Window;
using C = Control;

// The log's entries from `first` on, without the sounds.
std::vector<std::string> WindowsFrom(const std::vector<std::string>& log, std::size_t first)
{
    // Keeps only window, box and other entries, and drops sound effects and the music loop's
    // checks, so an expected sequence does not depend on which sounds played.
    std::vector<std::string> shown;
    for (std::size_t i = first; i < log.size(); ++i)
        if (!log[i].starts_with("sound ") && log[i] != "music check")
            shown.push_back(log[i]);
    return shown;
}

TEST(Program, AWholeRoundFromADamagedFileToTheTitleAgain)
{
    FrontEnd f;
    f.scores.bytes = "damaged";
    f.program.Start();
    EXPECT_EQ(f.view.log, std::vector<std::string> { "open splash" });
    f.Wait(kSplashMs - 1);
    EXPECT_FALSE(f.view.box) << "the splash stays its three seconds";

    // The warning over the splash; the title comes only once it is closed, whenever that is.
    f.Wait(1);
    ASSERT_TRUE(f.view.box);
    EXPECT_EQ(f.view.box->over, W::Splash);
    EXPECT_EQ(f.view.box->title, "エラー");
    EXPECT_EQ(f.view.box->text, kScoreDamagedText);
    EXPECT_EQ(f.view.box->icon, BoxIcon::Warning);
    f.Wait(60000);
    EXPECT_EQ(f.view.open, std::set<W> { W::Splash }) << "no second tick, no title yet";
    f.Answer(BoxAnswer::Ok);
    EXPECT_EQ(f.view.open, std::set<W> { W::Title });
    // Falling back to the defaults in memory does not write them over the damaged bytes.
    EXPECT_EQ(f.scores.bytes, "damaged") << "the file is left as it was";

    // The title as loaded, then filled 50 ms later.
    EXPECT_EQ(f.view.Text(W::Title, C::Caption), "Form1");
    EXPECT_EQ(f.view.Text(W::Title, C::cmdLevel, 0), "");
    EXPECT_EQ(f.view.Text(W::Title, C::lblBestScore, 2), "最高得点：");
    EXPECT_EQ(f.view.Text(W::Title, C::lblTitle), "ことのは札");
    f.Wait(kFillDelayMs);
    EXPECT_EQ(f.view.Text(W::Title, C::Caption), "ことのは札 Ver1.00");
    EXPECT_EQ(f.view.Text(W::Title, C::cmdLevel, 1), "上級");
    EXPECT_EQ(f.view.Text(W::Title, C::lblBestScore, 1), "最高得点：10000");
    EXPECT_EQ(f.view.Text(W::Title, C::lblWorldScore, 2), "世界記録：107396");

    // A stage: the game window comes before the title goes; it starts its game 50 ms later.
    std::size_t mark = f.view.log.size();
    f.Press(W::Title, C::cmdLevel, 0);
    EXPECT_EQ(
        WindowsFrom(f.view.log, mark), (std::vector<std::string> { "open game", "close title" }));
    EXPECT_EQ(f.view.Text(W::Game, C::Caption), "Form1");
    EXPECT_EQ(f.view.Text(W::Game, C::cmdPass), "パス");
    EXPECT_EQ(f.view.Text(W::Game, C::Label3), "加算点");
    mark = f.view.log.size();
    f.Wait(kFillDelayMs);
    EXPECT_EQ(WindowsFrom(f.view.log, mark),
        (std::vector<std::string> { "hide game", "show game", "box ゲームスタート" }));
    EXPECT_EQ(f.view.box->text, "初級ステージ開始！");
    EXPECT_EQ(f.view.Text(W::Game, C::Caption), "ことのは札 Ver1.00");
    EXPECT_EQ(f.view.Text(W::Game, C::lblLevel), "初級");
    EXPECT_EQ(f.view.Text(W::Game, C::lblShutsudai), "") << "no question under the start message";
    f.Press(W::Game, C::cmdKanji, 0);
    EXPECT_EQ(f.program.State().QuestionNo, 0) << "the box takes every press";
    f.Answer(BoxAnswer::Ok);
    EXPECT_TRUE(f.view.Logged("midi /game/data\\bgm.mid"));
    EXPECT_EQ(f.view.Text(W::Game, C::lblShutsudai), "1問目");

    // Thirty right answers, 1.2 s each: the highest score there is.
    std::string expectedList = "＜問題と正解＞\n\n";
    // Each pass records the reading and the right button's text before pressing, which builds the
    // list the answers window must show later. The fixed 1200 ms before each press makes the
    // answer time the same on every run, so the final score is too.
    for (int q = 1; q <= 30; ++q) {
        const std::string reading = f.view.Text(W::Game, C::lblYomi);
        const int right = f.RightButton();
        ASSERT_GE(right, 0) << reading;
        expectedList += "Q" + std::to_string(q) + " " + reading + " ・・・ "
            + f.view.Text(W::Game, C::cmdKanji, right) + "\n\n";
        f.Wait(1200);
        f.Press(W::Game, C::cmdKanji, right);
    }
    // The same score appears as the new best for stage 0 in the saved file below.
    EXPECT_EQ(f.program.State().Score, 110250);
    EXPECT_EQ(f.view.Text(W::Game, C::lblHiScore), "110250");
    EXPECT_EQ(f.scores.bytes, FormatScoreFile({ 110250, 10000, 10000 }))
        << "the new best is saved before the end message";
    ASSERT_TRUE(f.view.box);
    EXPECT_EQ(f.view.box->title, "ゲームオーバー");
    EXPECT_EQ(f.view.box->text, "そこまで！得点= 110250\n最高得点更新！おめでとう！！");
    // The last entry is the end box, and the entry before it is a midi entry with no file, so the
    // music is stopped just before the box.
    EXPECT_EQ(f.view.log[f.view.log.size() - 2], "midi ") << "the music stops first";

    // Under the end message the gain clears; then the answer list, as loaded and filled.
    EXPECT_EQ(f.view.Text(W::Game, C::lblBonus), "+5850");
    // TimerBonus runs at 1000 ms, per the interval table below, so one second clears the gain.
    f.Wait(1000);
    EXPECT_EQ(f.view.Text(W::Game, C::lblBonus), "");
    f.Answer(BoxAnswer::Ok);
    EXPECT_TRUE(f.program.IsOpen(W::Answers));
    EXPECT_EQ(f.view.Text(W::Answers, C::txtAnswer), "Text1");
    EXPECT_EQ(f.view.Text(W::Answers, C::Caption), "問題と正解");
    f.Wait(kFillDelayMs);
    EXPECT_EQ(f.view.Text(W::Answers, C::txtAnswer), expectedList);

    // タイトルへ: the list and the game window go, the title comes with the new best.
    mark = f.view.log.size();
    f.Press(W::Answers, C::cmdTitle);
    EXPECT_EQ(WindowsFrom(f.view.log, mark),
        (std::vector<std::string> { "close answers", "close game", "open title" }));
    f.Wait(kFillDelayMs);
    EXPECT_EQ(f.view.Text(W::Title, C::lblBestScore, 0), "最高得点：110250");
    EXPECT_EQ(f.view.Text(W::Title, C::lblBestScore, 1), "最高得点：10000");
    // Every timer started during the round has been stopped by the time the title is back.
    EXPECT_TRUE(f.view.timers.empty()) << "nothing ticks at the title";
    EXPECT_FALSE(f.view.ended);

    // Every timer of the round with the interval the windows' tables give it.
    EXPECT_EQ(f.view.intervals,
        (std::map<Timer, int> { { Timer::Timer1, 3000 }, { Timer::TitleInit, 50 },
            { Timer::GameInit, 50 }, { Timer::TimerPass, 5000 }, { Timer::TimerBonus, 1000 },
            { Timer::BGM_Check, 1000 }, { Timer::AnswerInit, 50 } }));
}

TEST(Program, AMissingFileIsMadeAtOnceAndAFailedSaveIsToldWhereItHappens)
{
    FrontEnd made;
    made.UpToTheTitle();
    // A FrontEnd starts with no score file, so the defaults are written during start-up and no
    // error box comes.
    EXPECT_EQ(made.scores.bytes, FormatScoreFile({ 10000, 10000, 10000 }));
    EXPECT_FALSE(made.view.Logged("box エラー"));

    FrontEnd refused;
    // Every save fails, including the first write of the missing file, so the warning is up over
    // the splash once kSplashMs has passed.
    refused.scores.refuse = true;
    refused.program.Start();
    refused.Wait(kSplashMs);
    ASSERT_TRUE(refused.view.box);
    EXPECT_EQ(refused.view.box->text, "ハイスコアを保存できませんでした。");
    refused.Answer(BoxAnswer::Ok);
    refused.Wait(kFillDelayMs);
    // Stage 2, so the best reached below lands in BestScore[2].
    refused.UpToTheStartMessage(2);
    refused.Answer(BoxAnswer::Ok);
    // Pressed with no waits between them. The final best checked below is still 110250.
    for (int q = 0; q < 30; ++q)
        refused.Press(W::Game, C::cmdKanji, refused.RightButton());
    // The save's warning first, then the end message, then the list.
    ASSERT_TRUE(refused.view.box);
    EXPECT_EQ(refused.view.box->title, "エラー");
    EXPECT_EQ(refused.view.box->over, W::Game);
    refused.Answer(BoxAnswer::Ok);
    EXPECT_EQ(refused.view.box->title, "ゲームオーバー");
    refused.Answer(BoxAnswer::Ok);
    EXPECT_TRUE(refused.program.IsOpen(W::Answers));
    // The failed save does not undo the new best in memory.
    EXPECT_EQ(refused.program.State().BestScore[2], 110250) << "kept for the session";
}

TEST(Program, AGameThatSetsNoBestSavesNothing)
{
    FrontEnd f;
    f.scores.bytes = FormatScoreFile({ 1500, 10000, 10000 });
    f.UpToTheTitle();
    f.UpToTheStartMessage(0);
    f.Answer(BoxAnswer::Ok);
    f.Press(W::Game, C::cmdKanji, f.RightButton()); // 1500: equal to the best, not above it
    // Passes until the end box appears. Each pass ends a question and adds nothing to the score.
    while (!f.view.box)
        f.Press(W::Game, C::cmdPass);
    EXPECT_EQ(f.view.box->text, "そこまで！得点= 1500");
    // No write of the score file happens in the whole round.
    EXPECT_EQ(f.scores.saves, 0);
}

// Each box of the program, reached from a fresh start: the windows under it and the timers that
// run under it.
enum class AtBox {
    SplashWarning,
    TitleQuestion,
    StartMessage,
    GameQuestion,
    SaveWarning,
    EndMessage,
    AnswerList
};

const char* Name(AtBox at)
{
    static const char* const names[] = { "the splash's warning", "the title's exit question",
        "the start message", "the game's exit question", "the save's warning", "the end message",
        "the answer list" };
    // The array is indexed by the enumerator's value, so the names must stay in the enum's order,
    // and a new enumerator needs a name here.
    return names[static_cast<int>(at)];
}

// Builds each state from a fresh FrontEnd by the shortest path. The splash case uses a damaged
// file. Every other case starts from a valid default file and refuses saves only for SaveWarning,
// so the same thirty right answers end at either the save's warning or the end message.
void ReachBox(FrontEnd& f, AtBox at)
{
    if (at == AtBox::SplashWarning) {
        f.scores.bytes = "damaged";
        f.program.Start();
        f.Wait(kSplashMs);
        return;
    }
    f.scores.refuse = at == AtBox::SaveWarning;
    f.scores.bytes = FormatScoreFile({ 10000, 10000, 10000 });
    f.UpToTheTitle();
    if (at == AtBox::TitleQuestion) {
        f.program.CloseAsked(W::Title);
        return;
    }
    f.UpToTheStartMessage(1);
    if (at == AtBox::StartMessage)
        return;
    f.Answer(BoxAnswer::Ok);
    // The right answer 300 ms into the first question leaves the gain on screen with TimerBonus
    // running. GameQuestion and the later cases rely on this.
    f.Wait(300);
    f.Press(W::Game, C::cmdKanji, f.RightButton()); // the gain shows for a second
    if (at == AtBox::GameQuestion) {
        f.program.CloseAsked(W::Game);
        return;
    }
    // Starts at 1 because one question was already answered above, which makes thirty in all.
    for (int q = 1; q < 30; ++q)
        f.Press(W::Game, C::cmdKanji, f.RightButton());
    if (at == AtBox::SaveWarning || at == AtBox::EndMessage)
        return;
    // Answering the end message opens the answer list, which starts its own fill timer.
    f.Answer(BoxAnswer::Ok);
}

TEST(Program, TheSystemsEndComesAtOnceUnderEveryBoxWithTheMusicStoppedFirst)
{
    // Walks the enumerators by integer value up to AnswerList, the last one.
    for (int a = 0; a <= static_cast<int>(AtBox::AnswerList); ++a) {
        const auto at = static_cast<AtBox>(a);
        for (CloseReason reason : { CloseBySession, CloseByTaskManager }) {
            SCOPED_TRACE(testing::Message() << Name(at) << ", reason " << reason);
            FrontEnd f;
            ReachBox(f, at);
            // At the answer list no box is up, so the list being open is accepted instead.
            ASSERT_TRUE(f.view.box || f.program.IsOpen(W::Answers));
            const std::optional<std::string> before = f.scores.bytes;
            const std::size_t mark = f.view.log.size();
            // The player's close of any window waits for the box, and asks nothing more.
            for (W w : { W::Splash, W::Title, W::Game })
                f.program.CloseAsked(w);
            EXPECT_EQ(f.view.log.size(), mark) << "the box holds the window's close";

            f.program.EndAsked(reason);
            // The splash warning and the title question come before any game window opens. Only
            // those two cases end without the music being stopped first.
            const bool gameOpen = at != AtBox::SplashWarning && at != AtBox::TitleQuestion;
            const std::vector<std::string> expected = gameOpen
                ? std::vector<std::string> { "midi ", "end" }
                : std::vector<std::string> { "end" };
            EXPECT_EQ(WindowsFrom(f.view.log, mark), expected);
            EXPECT_EQ(f.scores.bytes, before) << "nothing is saved on the way out";
            // Nothing more happens once it has ended.
            f.Answer(BoxAnswer::Yes);
            f.Wait(10000);
            f.Press(W::Answers, C::cmdTitle);
            f.program.EndAsked(reason);
            EXPECT_EQ(f.view.log.back(), "end");
            EXPECT_EQ(std::count(f.view.log.begin(), f.view.log.end(), "end"), 1);
        }
    }
}

TEST(Program, TimersTickUnderEveryBox)
{
    // For each box, the timers expected to be registered while it is up.
    const struct {
        AtBox at;
        std::vector<Timer> running; // what runs under the box, in the order it is due
    } cases[] = {
        { AtBox::SplashWarning, {} },
        { AtBox::TitleQuestion, {} },
        { AtBox::StartMessage, {} },
        { AtBox::GameQuestion, { Timer::BGM_Check, Timer::TimerBonus, Timer::TimerPass } },
        { AtBox::SaveWarning, { Timer::TimerBonus } },
        { AtBox::EndMessage, { Timer::TimerBonus } },
        { AtBox::AnswerList, { Timer::AnswerInit, Timer::TimerBonus } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.at));
        FrontEnd f;
        ReachBox(f, c.at);
        std::vector<Timer> running;
        // Collects the registered timers, then sorts them by due time so that the comparison
        // checks the order they would fire in.
        for (const auto& [timer, when] : f.view.timers)
            running.push_back(timer);
        std::sort(running.begin(), running.end(),
            [&](Timer a, Timer b) { return f.view.timers[a].due < f.view.timers[b].due; });
        EXPECT_EQ(running, c.running);

        const std::optional<Box> box = f.view.box;
        // Five seconds covers TimerPass's 5000 ms and five 1000 ms ticks of BGM_Check, which is
        // where the count of five music checks below comes from.
        f.Wait(5000);
        EXPECT_EQ(f.view.box.has_value(), box.has_value()) << "the box stays up";
        if (f.program.IsOpen(W::Game)) {
            EXPECT_EQ(f.view.Text(W::Game, C::lblBonus), "") << "the gain clears under it";
        }
        if (c.at == AtBox::GameQuestion) {
            EXPECT_FALSE(f.view.Enabled(W::Game, C::cmdPass)) << "the pass window closes under it";
            EXPECT_EQ(std::count(f.view.log.begin(), f.view.log.end(), "music check"), 5)
                << "the music loops on under the question";
        }
        if (c.at == AtBox::AnswerList) {
            EXPECT_NE(f.view.Text(W::Answers, C::txtAnswer), "Text1") << "the list fills itself";
        }
    }
}

TEST(Program, TheExitQuestion)
{
    const struct {
        W window;
        BoxAnswer answer;
        bool ends;
    } cases[] = {
        { W::Title, BoxAnswer::Yes, true },
        { W::Title, BoxAnswer::No, false },
        { W::Title, BoxAnswer::Closed, false },
        { W::Game, BoxAnswer::Yes, true },
        { W::Game, BoxAnswer::No, false },
        { W::Game, BoxAnswer::Closed, false },
    };
    for (const auto& c : cases) {
        // The answer is printed as its integer value.
        SCOPED_TRACE(testing::Message() << NameOf(c.window) << " " << static_cast<int>(c.answer));
        FrontEnd f;
        f.UpToTheTitle();
        if (c.window == W::Game) {
            f.UpToTheStartMessage(0);
            f.Answer(BoxAnswer::Ok);
            // One right answer moves the game to its second question, which the presses under the
            // box below must not change.
            f.Press(W::Game, C::cmdKanji, f.RightButton());
        }
        const std::string reading = f.view.Text(W::Game, C::lblYomi);
        // The start tick of the current question, taken before the box. It is zero when no game
        // exists.
        const std::int32_t asked = f.program.Game() ? f.program.Game()->QuestionStartTick : 0;
        f.program.CloseAsked(c.window);
        ASSERT_TRUE(f.view.box);
        EXPECT_EQ(f.view.box->over, c.window);
        EXPECT_EQ(f.view.box->title, "終了確認");
        EXPECT_EQ(f.view.box->text, "「ことのは札」を終了します。よろしいですか？");
        EXPECT_EQ(f.view.box->icon, BoxIcon::Question);
        EXPECT_EQ(f.view.box->buttons,
            (std::vector<std::pair<BoxAnswer, std::string>> {
                { BoxAnswer::Yes, "はい" }, { BoxAnswer::No, "いいえ" } }))
            << "Yes first: the default";
        // Two seconds pass with the box up. For the game, a right answer and a pass are then
        // pressed under it.
        f.Wait(2000);
        if (c.window == W::Game) {
            f.Press(W::Game, C::cmdKanji, f.RightButton());
            f.Press(W::Game, C::cmdPass);
            EXPECT_EQ(f.view.Text(W::Game, C::lblShutsudai), "2問目")
                << "the box takes every press";
        }
        const std::size_t mark = f.view.log.size();
        // Closed stands for dismissing the box without a button, and is expected to act like No.
        f.Answer(c.answer);
        EXPECT_EQ(f.view.ended, c.ends);
        if (c.ends) {
            const std::vector<std::string> expected = c.window == W::Game
                ? std::vector<std::string> { "midi ", "end" }
                : std::vector<std::string> { "end" };
            EXPECT_EQ(WindowsFrom(f.view.log, mark), expected);
        } else {
            EXPECT_TRUE(f.program.IsOpen(c.window));
            EXPECT_EQ(f.view.Text(W::Game, C::lblYomi), reading) << "the same question stands";
            if (f.program.Game()) {
                EXPECT_EQ(f.program.Game()->QuestionStartTick, asked) << "its time ran on";
            }
        }
    }
}

// The game window closed in its first moment: its fill comes due under the question and waits
// for it; the title's fill goes ahead under it.
TEST(Program, AFillDueUnderTheExitQuestion)
{
    FrontEnd f;
    f.program.Start();
    f.Wait(kSplashMs);
    // Asked as soon as the title opens, before its fill timer has fired.
    f.program.CloseAsked(W::Title);
    f.Wait(kFillDelayMs);
    EXPECT_EQ(f.view.Text(W::Title, C::cmdLevel, 0), "初級") << "filled under the question";
    f.Answer(BoxAnswer::No);

    f.Press(W::Title, C::cmdLevel, 0);
    // Asked right after the game window opens, before its fill timer fires, so the fill comes due
    // while the question is up.
    f.program.CloseAsked(W::Game);
    f.Wait(kFillDelayMs);
    EXPECT_EQ(f.view.box->title, "終了確認") << "one box at a time";
    f.Answer(BoxAnswer::No);
    ASSERT_TRUE(f.view.box);
    EXPECT_EQ(f.view.box->title, "ゲームスタート")
        << "the game starts once the question is answered";
}

TEST(Program, EventsOutOfTurnAreIgnored)
{
    FrontEnd f;
    // Before the start, and presses of windows that are not open.
    f.program.TimerFired(Timer::Timer1);
    f.program.BoxClosed(BoxAnswer::Ok);
    f.Press(W::Title, C::cmdLevel, 0);
    EXPECT_TRUE(f.view.log.empty());

    f.UpToTheTitle();
    const std::size_t mark = f.view.log.size();
    // At the title, timers that belong to other windows fire although none of them is running.
    for (Timer t : { Timer::Timer1, Timer::GameInit, Timer::TimerPass, Timer::TimerBonus,
             Timer::BGM_Check, Timer::AnswerInit })
        f.program.TimerFired(t);
    f.Press(W::Game, C::cmdKanji, 3);
    f.Press(W::Answers, C::cmdTitle);
    // Indexes 3 and -1 are outside the three stage buttons.
    f.Press(W::Title, C::cmdLevel, 3);
    f.Press(W::Title, C::cmdLevel, -1);
    f.Press(W::Title, C::cmdKanji, 0);
    f.program.BoxClosed(BoxAnswer::Yes);
    f.program.CloseAsked(W::Splash);
    // Closing the splash after it is gone, and an end request by the program, leave the log
    // unchanged at the title.
    f.program.EndAsked(CloseByProgram);
    EXPECT_EQ(f.view.log.size(), mark);

    // Clicks in the moment between the game window's opening and the deal find nothing
    // asked, in the first game as in any later one.
    for (int game = 0; game < 2; ++game) {
        f.Press(W::Title, C::cmdLevel, 0);
        // Every board button, then the pass button, pressed before the game window's fill timer
        // has dealt.
        for (int i = 0; i < kBoardSize; ++i)
            f.Press(W::Game, C::cmdKanji, i);
        f.Press(W::Game, C::cmdPass);
        EXPECT_FALSE(f.view.Logged("sound /game/data\\pi003.wav 1"));
        EXPECT_EQ(f.view.Text(W::Game, C::lblShutsudai), "");
        f.Wait(kFillDelayMs);
        f.Answer(BoxAnswer::Ok);
        // Thirty passes end the game.
        for (int q = 0; q < 30; ++q)
            f.Press(W::Game, C::cmdPass);
        f.Press(W::Game, C::cmdPass); // a 31st: the game is over
        EXPECT_EQ(f.program.State().QuestionNo, 30);
        f.Answer(BoxAnswer::Ok);
        f.Press(W::Game, C::cmdPass); // under the answer list
        f.Press(W::Answers, C::cmdTitle);
        f.Wait(kFillDelayMs);
        // Removes this sound from the log so that the next game's check sees only its own early
        // clicks.
        std::erase(f.view.log, "sound /game/data\\pi003.wav 1");
    }
}

TEST(Program, ASecondCopyEndsBeforeAnythingIsShown)
{
    FrontEnd f;
    f.anotherCopy = true;
    f.program.Start();
    EXPECT_EQ(f.view.log, std::vector<std::string> { "end" });
    // Even after the splash time has passed, nothing follows the end.
    f.Wait(kSplashMs);
    EXPECT_EQ(f.view.log, std::vector<std::string> { "end" });
    EXPECT_FALSE(f.scores.bytes) << "no file is made";
}

TEST(Program, TheAnswerListsCloseBoxIsItsButton)
{
    FrontEnd f;
    f.UpToTheTitle();
    f.UpToTheStartMessage(0);
    f.Answer(BoxAnswer::Ok);
    while (!f.view.box)
        f.Press(W::Game, C::cmdPass);
    f.Answer(BoxAnswer::Closed); // the end message's close box is its OK
    ASSERT_TRUE(f.program.IsOpen(W::Answers));
    f.program.CloseAsked(W::Game);
    EXPECT_FALSE(f.view.box) << "the game window takes nothing while the list is up";
    // Closing the list window acts like its title button: only the title stays open.
    f.program.CloseAsked(W::Answers);
    EXPECT_EQ(f.view.open, std::set<W> { W::Title });
}

TEST(Program, TheTitleShowsEachStageWithItsBestAndItsRecord)
{
    FrontEnd f;
    f.scores.bytes = FormatScoreFile({ 10000, 98765, -3 });
    f.UpToTheTitle();
    const char* const best[] = { "最高得点：10000", "最高得点：98765", "最高得点：-3" };
    const char* const record[] = { "世界記録：110010", "世界記録：106466", "世界記録：107396" };
    // The same values the flow test checks, reached here through the score file.
    for (int i = 0; i < kStageCount; ++i) {
        EXPECT_EQ(f.view.Text(W::Title, C::lblBestScore, i), best[i]);
        EXPECT_EQ(f.view.Text(W::Title, C::lblWorldScore, i), record[i]);
    }
}

// What the player cannot press is not pressed: a control the program disabled, an index the
// control lacks.
TEST(Program, PressesOfWhatIsDisabledOrMissingAreIgnored)
{
    FrontEnd f;
    f.UpToTheTitle();
    f.UpToTheStartMessage(0);
    f.Answer(BoxAnswer::Ok);
    // Waiting kPassWindowMs disables the pass button while the board stays enabled.
    f.Wait(kPassWindowMs); // the pass window closes
    ASSERT_FALSE(f.view.Enabled(W::Game, C::cmdPass));
    f.Press(W::Game, C::cmdPass);
    // The pass button is a single control, so an index of 7 names nothing. kBoardSize is one past
    // the board's last index.
    f.Press(W::Game, C::cmdPass, 7);
    f.Press(W::Game, C::cmdKanji, kBoardSize);
    EXPECT_EQ(f.view.Text(W::Game, C::lblShutsudai), "1問目");
    f.Press(W::Game, C::cmdKanji, f.RightButton()); // the board still answers
    EXPECT_EQ(f.view.Text(W::Game, C::lblShutsudai), "2問目");
    f.Press(W::Game, C::cmdPass, 7);
    EXPECT_EQ(f.view.Text(W::Game, C::lblShutsudai), "2問目");

    while (!f.view.box)
        f.Press(W::Game, C::cmdPass);
    f.Answer(BoxAnswer::Ok);
    // Index 2 on the single title button is ignored, so the list stays open.
    f.Press(W::Answers, C::cmdTitle, 2);
    EXPECT_TRUE(f.program.IsOpen(W::Answers));
    f.Press(W::Answers, C::cmdTitle);
    EXPECT_TRUE(f.program.IsOpen(W::Title));
}

// A score file the player hands in at the title: taken and saved when it reads as the
// program's own, refused with the damaged file's warning otherwise.
TEST(Program, AScoreFileHandedInAtTheTitle)
{
    FrontEnd f;
    int kept = 0;
    // Counts each time the program reports a best as kept.
    f.file.bestKept = [&kept] { ++kept; };
    f.UpToTheTitle();
    // Returns the bytes the program holds as its score file.
    EXPECT_EQ(f.program.ScoreFileBytes(), FormatScoreFile({ 10000, 10000, 10000 }));

    const std::string carried = FormatScoreFile({ 90000, 10000, -3 });
    f.program.ScoresOffered(carried);
    EXPECT_FALSE(f.view.box);
    EXPECT_EQ(f.view.Text(W::Title, C::lblBestScore, 0), "最高得点：90000");
    EXPECT_EQ(f.view.Text(W::Title, C::lblBestScore, 2), "最高得点：-3");
    EXPECT_EQ(f.scores.bytes, carried);
    EXPECT_EQ(f.program.ScoreFileBytes(), carried);
    EXPECT_EQ(kept, 1);

    // Three rejected inputs: plain text, an empty string, and a valid file with its first
    // character changed.
    for (const std::string& foreign : { std::string("damaged"), std::string(),
             FormatScoreFile({ 1, 2, 3 }).replace(0, 1, "8") }) {
        SCOPED_TRACE(foreign);
        f.program.ScoresOffered(foreign);
        ASSERT_TRUE(f.view.box);
        EXPECT_EQ(f.view.box->over, W::Title);
        EXPECT_EQ(f.view.box->title, "エラー");
        EXPECT_EQ(f.view.box->text, kScoreDamagedText);
        // Offered while the warning is up, this file is ignored.
        f.program.ScoresOffered(FormatScoreFile({ 1, 2, 3 }));
        f.Answer(BoxAnswer::Ok);
        EXPECT_EQ(f.scores.bytes, carried) << "nothing changed";
        EXPECT_EQ(f.view.Text(W::Title, C::lblBestScore, 0), "最高得点：90000");
        EXPECT_TRUE(f.program.IsOpen(W::Title));
    }

    // A file that cannot be saved still shows, and the player is told.
    f.scores.refuse = true;
    f.program.ScoresOffered(FormatScoreFile({ 1, 2, 3 }));
    EXPECT_EQ(f.view.Text(W::Title, C::lblBestScore, 0), "最高得点：1");
    ASSERT_TRUE(f.view.box);
    EXPECT_EQ(f.view.box->text, kScoreNotSavedText);
    f.Answer(BoxAnswer::Ok);

    // Anywhere but the title it is not taken.
    f.scores.refuse = false;
    // Offered during a game, the file is ignored, and stage 0 keeps the 1 from the unsaved offer.
    f.UpToTheStartMessage(1);
    f.Answer(BoxAnswer::Ok);
    f.program.ScoresOffered(carried);
    EXPECT_FALSE(f.view.box);
    EXPECT_EQ(f.program.State().BestScore[0], 1);
}

// What a front end may ask of the program about where it stands, along a whole round.
TEST(Program, WhereItStands)
{
    FrontEnd f;
    std::vector<std::string> seen;
    // Records each step's name with the two flags the program reports at that moment.
    const auto note = [&](const char* name) {
        seen.push_back(std::string(name) + (f.program.TitleFilled() ? " titleFilled" : "")
            + (f.program.GameInPlay() ? " gameInPlay" : ""));
    };
    f.program.Start();
    note("splash");
    f.Wait(kSplashMs);
    note("title loaded");
    f.Wait(kFillDelayMs);
    note("title filled");
    f.UpToTheStartMessage(0);
    note("start message");
    f.Answer(BoxAnswer::Ok);
    while (!f.view.box)
        f.Press(W::Game, C::cmdPass);
    note("end message");
    f.Answer(BoxAnswer::Ok);
    note("answer list");
    f.Press(W::Answers, C::cmdTitle);
    note("title again");
    f.Wait(kFillDelayMs);
    note("title filled again");
    // titleFilled holds only once the title's fill has run. gameInPlay holds from the start
    // message through the end message and is cleared once the list shows.
    EXPECT_EQ(seen,
        (std::vector<std::string> { "splash", "title loaded", "title filled titleFilled",
            "start message gameInPlay", "end message gameInPlay", "answer list", "title again",
            "title filled again titleFilled" }));

    EXPECT_EQ(f.program.HowEnded(), Ending::NotEnded);
    f.program.CloseAsked(W::Title);
    f.Answer(BoxAnswer::Yes);
    EXPECT_EQ(f.program.HowEnded(), Ending::Player);
    // After the player's end, the title no longer counts as filled.
    EXPECT_FALSE(f.program.TitleFilled());

    FrontEnd second;
    second.anotherCopy = true;
    second.program.Start();
    EXPECT_EQ(second.program.HowEnded(), Ending::AnotherCopy);
    FrontEnd ended;
    ended.UpToTheTitle();
    // An end asked by the session is reported as a system end.
    ended.program.EndAsked(CloseBySession);
    EXPECT_EQ(ended.program.HowEnded(), Ending::System);
}

} // namespace
