// What closing the title and game windows does, for each way a close can come: the window's
// close box, the program's own close, the end of the session and a signal.

#include "DesktopTest.h"

#include "GameState.h"
#include "ProgramEnd.h"
#include "frmAnswer.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSessionManager>
#include <QWindow>
#include <csignal>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <ostream>

namespace {

// The watcher records each message box as one string, and the tests compare whole strings, so this
// text must match the program's exit question character for character.
const std::string kQuestion = "終了確認: 「ことのは札」を終了します。よろしいですか？";

// The close box of a window, as the window system reports it.
void CloseBox(QWidget* window)
{
    // A widget that has never been shown has no native window, so the close event would have no
    // target; a failed ASSERT here returns from this helper only, and the calling test carries on.
    ASSERT_NE(window->windowHandle(), nullptr);
    // With synchronous delivery, the close is processed before this call returns rather than
    // queued, so the window's close handling has already begun when the caller starts waiting.
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window->windowHandle());
}

// The session manager's request to commit data, as Qt hands it on when a logout begins.
void AskToCommitData()
{
    // If no QSessionManager is found among qApp's children, the helper stops here, so the signal
    // is never emitted with a null reference.
    auto* manager = qApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr);
    // Emitting the signal directly reaches whatever the program has connected to it, with no
    // logout behind it; the tests that call this then check that nothing has ended.
    emit qApp->commitDataRequest(*manager);
}

// PrintTo names each way by indexing its array with the enumerator's value, so a new way must be
// added at the same position in both places.
enum class How { CloseBox, ByTheProgram, SessionEnds, Signal };

// One row of the table: where the close comes from, how the watcher answers, and the three
// outcomes expected.
struct Case {
    bool game; // the game window at its first question, or the title window
    How how;
    QMessageBox::StandardButton answer; // NoButton: the default button (Enter)
    // asks means exactly one box, the exit question; closes means the window is destroyed; ends
    // means terminated reaches exactly 1.
    bool asks, closes, ends;
};

// gtest uses this to name each parameter in its output, e.g. "title, close box, answer" followed
// by the button's numeric value, since StandardButton streams as a number.
void PrintTo(const Case& c, std::ostream* os)
{
    // Four names in the order of How's enumerators.
    static const char* const hows[] = { "close box", "by the program", "session ends", "signal" };
    *os << (c.game ? "game" : "title") << ", " << hows[static_cast<int>(c.how)] << ", answer "
        << c.answer;
}

// Runs on ProgramTest's harness (program, sounds, terminated, onTerminate, endExpected) and adds a
// system close helper and a flag that records the music's state at the end.
class CloseHandling : public ProgramTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        // Runs when the program ends and takes a snapshot of whether the last MCI command was
        // closing the MIDI file; this tells a music stop before the end from one after it, and an
        // end with no sound commands leaves the flag false.
        onTerminate = [this] {
            musicStoppedFirst = !sounds.mci.empty() && sounds.mci.back() == "close midifile";
        };
    }

    // The title window filled in, or the game window at its first question.
    QWidget* OpenWindow(bool game)
    {
        frmTitle* title = OpenTitle();
        if (!game)
            return title;
        frmMain* window = ChooseStage(title, 0);
        // EXPECT, not ASSERT, because gtest's fatal assertions only compile in functions that
        // return void; a failed start still returns the window, and the test fails later.
        EXPECT_TRUE(StartGame(window));
        return window;
    }

    // Request on this helper starts a close from outside the windows, with the reason passed to
    // it.
    ui::SystemClose systemClose { program };
    bool musicStoppedFirst = false;
};

TEST_P(CloseHandling, EachWayOnEachWindow)
{
    const Case& c = GetParam();
    endExpected = c.ends;
    // The watcher answers every modal box the same way, for the whole test, starting from the
    // window's opening.
    ModalWatcher watcher(c.answer);
    // A QPointer becomes null once the window is deleted, which is how the closes outcome is
    // observed.
    QPointer<QWidget> window(OpenWindow(c.game));
    ASSERT_FALSE(window.isNull());
    // Opening the game window shows the start message and sends music commands; clearing the
    // records leaves only what the close itself shows and plays.
    watcher.seen.clear();
    watcher.icons.clear();
    watcher.buttons.clear();
    sounds.Clear();

    switch (c.how) {
    case How::CloseBox:
        CloseBox(window);
        break;
    case How::ByTheProgram:
        // Unload is called through the window's ui::Form<QWidget> base, for both the title window
        // and the game window; the table expects it to close the window without asking and without
        // ending the program.
        static_cast<ui::Form<QWidget>*>(window.data())->Unload();
        break;
    case How::SessionEnds:
        // A session end and a signal both go through the system close, and differ only in the
        // reason passed; every row of the table for them expects an end with no question.
        systemClose.Request(CloseBySession);
        break;
    case How::Signal:
        systemClose.Request(CloseByTaskManager);
        break;
    }
    if (c.asks) {
        // The question is modal, so the test waits until the watcher has recorded it and the
        // program no longer reports a box, meaning the answer has taken effect before anything is
        // checked.
        ASSERT_TRUE(SpinUntil([&] { return !watcher.seen.empty() && !program.BoxShown(); }));
        EXPECT_EQ(watcher.seen, std::vector<std::string> { kQuestion });
        EXPECT_EQ(watcher.icons[0], QMessageBox::Question);
        // The buttons of a box are recorded as one string, joined by a slash.
        EXPECT_EQ(watcher.buttons[0], "はい/いいえ");
    } else {
        EXPECT_TRUE(watcher.seen.empty());
    }
    // A deletion may only happen after the event loop turns, hence the spin; a refused close must
    // leave the window both alive and shown.
    if (c.closes)
        EXPECT_TRUE(SpinUntil([&] { return window.isNull(); }));
    else
        EXPECT_FALSE(window.isNull() || window->isHidden());
    // Exactly once: an end that ran twice fails here as well.
    EXPECT_EQ(terminated, c.ends ? 1 : 0);
    // Only the game window plays music, so the order check applies only to game rows that end.
    if (c.game && c.ends) {
        EXPECT_TRUE(musicStoppedFirst) << "the music stops before the end";
    }
    // sounds was cleared after the window opened, so a close that does not end the program must
    // send no MCI command at all.
    if (!c.ends) {
        EXPECT_TRUE(sounds.mci.empty());
    }
}

// Reading the rows: on the title, the default button of the close box's question ends the program,
// while No keeps it; a close by the program never asks and never ends. The game window's session
// end is checked in its own test below.
INSTANTIATE_TEST_SUITE_P(Ways, CloseHandling,
    ::testing::Values(Case { false, How::CloseBox, QMessageBox::No, true, false, false },
        Case { false, How::CloseBox, QMessageBox::NoButton, true, false, true },
        Case { false, How::ByTheProgram, QMessageBox::NoButton, false, true, false },
        Case { false, How::SessionEnds, QMessageBox::NoButton, false, false, true },
        Case { false, How::Signal, QMessageBox::NoButton, false, false, true },
        Case { true, How::CloseBox, QMessageBox::No, true, false, false },
        Case { true, How::CloseBox, QMessageBox::Yes, true, false, true },
        Case { true, How::ByTheProgram, QMessageBox::NoButton, false, true, false },
        Case { true, How::Signal, QMessageBox::NoButton, false, false, true }));

using Closing = CloseHandling;

TEST_F(Closing, ARefusedCloseLeavesTheGameAsItWas)
{
    // Answering No to every box refuses the close.
    ModalWatcher watcher(QMessageBox::No);
    auto* game = static_cast<frmMain*>(OpenWindow(true));
    // The reading and the question's start tick are captured so the test can show that refusing
    // neither moves on to another question nor restarts its clock.
    const QString reading = game->lblYomi->text();
    const std::int32_t tick = program.Game()->QuestionStartTick;
    CloseBox(game);
    // Two messages, because the start message from opening the game is not cleared in this test.
    ASSERT_TRUE(SpinUntil([&] { return watcher.seen.size() == 2 && !program.BoxShown(); }));
    EXPECT_EQ(watcher.seen.back(), kQuestion);
    EXPECT_EQ(game->lblYomi->text(), reading);
    EXPECT_EQ(program.Game()->QuestionStartTick, tick);
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(terminated, 0);
}

#ifndef _WIN32 // Windows has no such signals for a program with windows
TEST_F(Closing, ASignalEndsTheProgramWithTheMusicStopped)
{
    // Default watcher: any box would be recorded, and the final check says there is none.
    ModalWatcher watcher;
    OpenWindow(true);
    watcher.seen.clear();
    endExpected = true;
    ::raise(SIGTERM);
    // The test waits rather than checking right after raise, since the end may come later from the
    // event loop.
    EXPECT_TRUE(SpinUntil([&] { return terminated > 0; }));
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(musicStoppedFirst);
    EXPECT_TRUE(watcher.seen.empty()) << "no question for a system close";
}
#endif

// A logout that another program (or the player) cancels: the session goes on, and so do the
// windows' closes, taken as they come.
TEST_F(Closing, ACancelledLogoutChangesNoLaterClose)
{
    frmTitle* title = OpenTitle();
    // Only the request to commit data, with no end that follows it.
    AskToCommitData();
    EXPECT_EQ(terminated, 0) << "nothing ends while the session manager only asks";

    ModalWatcher watcher(QMessageBox::No);
    // The answer list closes itself: the click is queued with a zero timer so it runs once the
    // modal dialog's own loop is running.
    watcher.onDialog = [](QDialog* answers) {
        QTimer::singleShot(0, static_cast<frmAnswer*>(answers)->cmdTitle, &QPushButton::click);
        return true;
    };
    frmMain* game = ChooseStage(title, 0);
    ASSERT_NE(game, nullptr) << "a stage choice opens the game";
    QPointer<frmMain> playing(game);
    ASSERT_TRUE(StartGame(game));
    // The close box is tried after the cancelled logout; the earlier request must not have turned
    // it into a close without a question.
    CloseBox(game);
    ASSERT_TRUE(SpinUntil([&] { return watcher.seen.size() == 2 && !program.BoxShown(); }));
    EXPECT_EQ(watcher.seen.back(), kQuestion) << "the close box asks, as before the logout";
    EXPECT_FALSE(playing.isNull());
    // Each pass moves on one question until the game is over; then the answer list opens and
    // closes itself through onDialog.
    while (!program.Game()->GameOver())
        game->cmdPass->click();
    ASSERT_TRUE(SpinUntil([&] { return playing.isNull(); })) << "the game ends as usual";
    EXPECT_NE(FindTopLevel<frmTitle>(), nullptr);
    EXPECT_EQ(terminated, 0);
}

// The answer list's close box is its タイトルへ: no question, and the title comes back.
TEST_F(Closing, TheAnswerListsCloseBoxGoesBackToTheTitle)
{
    ModalWatcher watcher;
    // The list is kept, not closed, so that its own close box can be tried; the QPointer lets the
    // wait below see it deleted.
    QPointer<frmAnswer> list;
    watcher.onDialog = [&](QDialog* answers) {
        list = static_cast<frmAnswer*>(answers);
        return true;
    };
    frmMain* game = static_cast<frmMain*>(OpenWindow(true));
    QPointer<frmMain> playing(game);
    while (!program.Game()->GameOver())
        game->cmdPass->click();
    // The list opens only after the game-over message, so the test waits for it to appear.
    ASSERT_TRUE(SpinUntil([&] { return !list.isNull(); }));
    CloseBox(list);
    EXPECT_TRUE(SpinUntil([&] { return list.isNull() && playing.isNull(); }));
    EXPECT_NE(FindTopLevel<frmTitle>(), nullptr);
    // With every question passed the score is 0, and the last box seen is the game over, not an
    // exit question.
    EXPECT_EQ(watcher.seen.back(), "ゲームオーバー: そこまで！得点= 0") << "no question";
    EXPECT_EQ(terminated, 0);
}

TEST_F(Closing, WhenTheSessionEndsTheProgramEndsWithoutAQuestion)
{
    ModalWatcher watcher;
    ASSERT_TRUE(StartGame(ChooseStage(OpenTitle(), 0)));
    AskToCommitData();
    EXPECT_EQ(terminated, 0);
    endExpected = true;
    // sendEvent delivers at once, so terminated can be checked on the next line without spinning.
    QEvent die(QEvent::Quit); // what the session manager's last word becomes
    QCoreApplication::sendEvent(qApp, &die);
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(musicStoppedFirst);
    // The start message is the only box, so the program ended with no exit question.
    EXPECT_EQ(watcher.seen, std::vector<std::string> { "ゲームスタート: 初級ステージ開始！" })
        << "no exit question";
}

} // namespace
