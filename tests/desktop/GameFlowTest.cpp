// A whole game through the real windows: stage choice, 30 answers by clicking the button
// whose kanji has the reading asked, the score message, the answer list, back to the title.

#include "DesktopTest.h"

#include "GameState.h"
#include "HighScores.h"
#include "frmAnswer.h"
#include "frmInit.h"
#include "frmMain.h"
#include "frmTitle.h"
#include "modQuizData.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using GameFlow = ProgramTest;

TEST_F(GameFlow, FromTheStageChoiceBackToTheTitle)
{
    // Calling the splash timer's handler directly skips its 3000 ms wait and opens the title
    // window.
    StartUp()->Timer1_Timer();
    auto* title = FindTopLevel<frmTitle>();
    ASSERT_NE(title, nullptr);
    // The level buttons stay blank until the title's TimerInit fires, which the test then drives
    // by hand.
    EXPECT_EQ(title->cmdLevel[0]->text(), "") << "blank until the first tick";
    title->TimerInit_Timer();
    EXPECT_EQ(title->windowTitle(), "ことのは札 Ver1.00");
    EXPECT_EQ(title->cmdLevel[2]->text(), "おまけ");
    EXPECT_EQ(title->lblBestScore[1]->text(), "最高得点：10000");
    EXPECT_EQ(title->lblWorldScore[2]->text(), "世界記録：107396");

    // A QPointer to the title window, to see it deleted after a stage is chosen.
    QPointer<frmTitle> oldTitle(title);
    title->cmdLevel[0]->click();
    EXPECT_EQ(State().SelectedStage, 0);
    auto* game = FindTopLevel<frmMain>();
    ASSERT_NE(game, nullptr);
    // The game window keeps the caption it had at load until the game starts; after the start it
    // shows the program's caption (checked below).
    EXPECT_EQ(game->windowTitle(), "Form1");
    ASSERT_TRUE(SpinUntil([&] { return oldTitle.isNull(); })) << "the title window is unloaded";

    ModalWatcher watcher;
    std::string answerText;
    // Checks the answer list as it opens, with its text box still holding the load text, fills it
    // by calling its TimerInit handler by hand, copies the text, then queues the click on タイトルへ so
    // it runs inside the dialog's loop.
    watcher.onDialog = [&](QDialog* dialog) {
        auto* answers = dynamic_cast<frmAnswer*>(dialog);
        EXPECT_NE(answers, nullptr);
        // The dynamic_cast guard turns another kind of dialog into a failed test instead of a bad
        // pointer.
        if (answers == nullptr)
            return false;
        EXPECT_EQ(answers->txtAnswer->toPlainText(), "Text1");
        answers->TimerInit_Timer();
        answerText = answers->txtAnswer->toPlainText().toStdString();
        QTimer::singleShot(0, answers->cmdTitle, &QPushButton::click);
        return true;
    };
    ASSERT_TRUE(StartGame(game));
    // Up to here, only the start message has been shown.
    ASSERT_EQ(watcher.seen.size(), 1U);
    EXPECT_EQ(watcher.seen[0], "ゲームスタート: 初級ステージ開始！");
    EXPECT_EQ(watcher.icons[0], QMessageBox::NoIcon);
    EXPECT_EQ(watcher.buttons[0], "OK");
    EXPECT_EQ(game->windowTitle(), "ことのは札 Ver1.00");
    EXPECT_EQ(game->lblLevel->text(), "初級");
    EXPECT_EQ(game->lblHiScore->text(), "10000");
    EXPECT_EQ(game->lblScore->text(), "0");
    EXPECT_TRUE(sounds.mci.back() == "play midifile from 0");
    EXPECT_TRUE(game->BGM_Check.isActive());

    // The reading shown is mapped to its kanji over stage 0's words; if two words shared a
    // reading, the later one would win.
    std::map<std::string, std::string> kanjiOf;
    for (const WordPair& w : StageWords(0))
        kanjiOf[w.yomi] = w.kanji;

    QPointer<frmMain> playing(game);
    // The expected answer list is built question by question: a header and a blank line, then "Qn
    // reading ・・・ kanji" with a blank line after each.
    std::string expectedList = "＜問題と正解＞\n\n";
    for (int q = 1; q <= 30; ++q) {
        ASSERT_FALSE(playing.isNull());
        EXPECT_EQ(game->lblShutsudai->text().toStdString(), std::to_string(q) + "問目");
        const std::string reading = game->lblYomi->text().toStdString();
        const QString kanji = QString::fromStdString(kanjiOf.at(reading));
        expectedList
            += "Q" + std::to_string(q) + " " + reading + " ・・・ " + kanji.toStdString() + "\n\n";
        // Every board button is searched, and the last one whose text is the kanji is taken.
        QPushButton* target = nullptr;
        for (QPushButton* b : game->cmdKanji)
            if (b->text() == kanji)
                target = b;
        ASSERT_NE(target, nullptr) << reading;
        // The fake clock moves 1200 ms before each click, so every answer takes the same time and
        // the total is fixed: 30 answers give 110250.
        now += 1200;
        target->click();
        // The 30th answer ends the game, so the bonus and pass checks apply only to answers before
        // it.
        if (q < 30) {
            EXPECT_EQ(game->lblBonus->text().startsWith("+"), true);
            EXPECT_TRUE(game->cmdPass->isEnabled());
        }
    }

    EXPECT_EQ(State().Score, 110250);
    ASSERT_TRUE(SpinUntil([&] { return playing.isNull(); })) << "the game window is unloaded";
    ASSERT_EQ(watcher.seen.size(), 2U);
    EXPECT_EQ(
        watcher.seen[1], "ゲームオーバー: そこまで！得点= 110250\n最高得点更新！おめでとう！！");
    EXPECT_EQ(answerText, expectedList);
    // The last two MCI commands stop and then close the music; the stop command ends with a space.
    EXPECT_EQ(std::vector<std::string>(sounds.mci.end() - 2, sounds.mci.end()),
        (std::vector<std::string> { "stop midifile ", "close midifile" }));

    auto* back = FindTopLevel<frmTitle>();
    ASSERT_NE(back, nullptr);
    // The title's labels are filled only when its TimerInit has fired, so the test waits for that.
    ASSERT_TRUE(SpinUntil([&] { return !back->TimerInit.isActive(); }));
    EXPECT_EQ(back->lblBestScore[0]->text(), "最高得点：110250");
    EXPECT_EQ(back->lblBestScore[1]->text(), "最高得点：10000");

    // A fresh GameState read from the score file shows that stage 0's new best was saved and the
    // other two stayed at 10000.
    GameState reloaded;
    EXPECT_EQ(LoadHighScores(reloaded, scoreFile), std::nullopt);
    EXPECT_EQ(reloaded.BestScore, (std::array<std::int32_t, 3> { 110250, 10000, 10000 }));

    // The next game starts from a fresh window.
    back->cmdLevel[1]->click();
    // Choosing a level on the returned title opens a new game window, still showing the caption it
    // has at load.
    auto* second = FindTopLevel<frmMain>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->windowTitle(), "Form1");
    // The new best flag from the last game does not carry into the next one.
    EXPECT_EQ(program.Game()->NewBestFlag, false);
}

TEST_F(GameFlow, PassWindowAndBonusTimersTick)
{
    ModalWatcher watcher;
    auto* game = ChooseStage(OpenTitle(), 0);
    ASSERT_TRUE(StartGame(game));
    EXPECT_TRUE(game->TimerPass.isActive());
    // Firing the pass timer by hand closes the pass window: the button is disabled and the timer
    // stops.
    game->TimerPass_Timer();
    EXPECT_FALSE(game->cmdPass->isEnabled());
    EXPECT_FALSE(game->TimerPass.isActive());
    // QuestionOrder's first entry is used as the board index of the first right answer, and the
    // +1500 bonus that follows confirms it.
    const int first = program.Words().QuestionOrder[0];
    game->cmdKanji[static_cast<std::size_t>(first)]->click();
    // A right answer enables pass again.
    EXPECT_TRUE(game->cmdPass->isEnabled());
    EXPECT_EQ(game->lblBonus->text(), "+1500");
    EXPECT_TRUE(game->TimerBonus.isActive());
    // The bonus timer's handler clears the bonus label and stops the timer.
    game->TimerBonus_Timer();
    EXPECT_EQ(game->lblBonus->text(), "");
    EXPECT_FALSE(game->TimerBonus.isActive());
    // Pass moves on from question 2 to question 3, and the combo shows 2.
    game->cmdPass->click();
    EXPECT_EQ(game->lblShutsudai->text(), "3問目");
    EXPECT_EQ(State().Combo, 2);
}

// In the moment between the game window's opening and the deal, the board and パス are
// already live. A click then has nothing to answer: in the first game of a run, with the word
// list still empty, and in a later one, with the last game's words and question number.
TEST_F(GameFlow, ClicksBeforeTheDealAreIgnored)
{
    // The answer list closes itself after each game, so the loop returns to a title window.
    ModalWatcher watcher;
    watcher.onDialog = [](QDialog* answers) {
        QTimer::singleShot(0, static_cast<frmAnswer*>(answers)->cmdTitle, &QPushButton::click);
        return true;
    };
    frmTitle* title = OpenTitle();
    // Two rounds: the first with an empty word list, the second after a finished game.
    for (const char* game : { "first", "later" }) {
        SCOPED_TRACE(game);
        frmMain* window = ChooseStage(title, 0);
        QPointer<frmMain> playing(window);
        // Every board button and pass are clicked before StartGame; none may play a sound or set
        // the question number or the score.
        for (QPushButton* b : window->cmdKanji)
            b->click();
        window->cmdPass->click();
        EXPECT_TRUE(sounds.wav.empty());
        EXPECT_EQ(window->lblShutsudai->text(), "");
        EXPECT_EQ(window->lblScore->text(), "");

        ASSERT_TRUE(StartGame(window)) << "the game starts as usual";
        window->cmdPass->click();
        // After the start, a single pass plays exactly one wav.
        EXPECT_EQ(sounds.wav.size(), 1U) << "once the question is up, a click counts";
        while (!program.Game()->GameOver())
            window->cmdPass->click();
        ASSERT_TRUE(SpinUntil([&] { return playing.isNull(); }));
        // The old title was unloaded, so the next round uses the title window that the answer list
        // brings back.
        ASSERT_TRUE(SpinUntil([&] { return (title = FindTopLevel<frmTitle>()) != nullptr; }));
        // Cleared so that the second round's check for no sound starts empty.
        sounds.Clear();
    }
}

} // namespace
