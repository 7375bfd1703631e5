// What closing the title and game windows does, for each reason a close can have.

#include "ScreensTest.h"

#include "GameState.h"
#include "ProgramEnd.h"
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

namespace {

class CloseHandling : public ProgramTest {
protected:
    void SetUp() override
    {
        modProg::EntryActions(context.state, { [] { return false; }, [] {}, rnd, 1 });
        onTerminate = [this] {
            musicStoppedFirst = !sounds.mci.empty() && sounds.mci.back() == "close midifile";
        };
    }

    bool musicStoppedFirst = false;
};

const std::string kQuestion = "終了確認: 「ことのは札」を終了します。よろしいですか？";

TEST_F(CloseHandling, EachReasonOnEachWindow)
{
    const struct {
        bool game;
        std::int16_t mode;
        QMessageBox::StandardButton answer; // NoButton: the default button (Enter)
        bool asks, cancels, ends;
    } cases[] = {
        { false, CloseByPlayer, QMessageBox::No, true, true, false },
        { false, CloseByPlayer, QMessageBox::NoButton, true, false, true },
        { false, CloseByProgram, QMessageBox::NoButton, false, false, false },
        { false, CloseBySession, QMessageBox::NoButton, false, false, true },
        { false, CloseByTaskManager, QMessageBox::NoButton, false, false, true },
        { true, CloseByPlayer, QMessageBox::No, true, true, false },
        { true, CloseByPlayer, QMessageBox::Yes, true, false, true },
        { true, CloseByProgram, QMessageBox::NoButton, false, false, false },
        { true, CloseByTaskManager, QMessageBox::NoButton, false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.game ? "game" : "title") << " mode " << c.mode);
        terminated = 0;
        endExpected = c.ends;
        sounds.Clear();
        std::unique_ptr<ui::Form> form;
        if (c.game) {
            auto game = std::make_unique<frmMain>(context);
            game->TimerInit.stop(); // no game under way: only the close is looked at
            form = std::move(game);
        } else {
            form = std::make_unique<frmTitle>(context);
        }
        ModalWatcher watcher(c.answer);
        std::int16_t cancel = 0;
        form->Form_QueryUnload(cancel, c.mode);
        EXPECT_EQ(watcher.seen,
            c.asks ? std::vector<std::string> { kQuestion } : std::vector<std::string> {});
        if (c.asks) {
            EXPECT_EQ(watcher.icons[0], QMessageBox::Question);
            EXPECT_EQ(watcher.buttons[0], "はい/いいえ");
        }
        EXPECT_EQ(cancel != 0, c.cancels);
        EXPECT_EQ(terminated, c.ends ? 1 : 0);
        if (c.game && c.ends) {
            EXPECT_TRUE(musicStoppedFirst) << "the music stops before the end";
        }
        if (!c.ends) {
            EXPECT_TRUE(sounds.mci.empty());
        }
    }
}

TEST_F(CloseHandling, ARefusedCloseLeavesTheGameAsItWas)
{
    auto* game = new frmMain(context);
    game->show();
    ModalWatcher watcher(QMessageBox::No);
    game->TimerInit_Timer();
    const QString reading = game->lblYomi->text();
    const std::int32_t tick = game->Rules().QuestionStartTick;
    std::int16_t cancel = 0;
    game->Form_QueryUnload(cancel, CloseByPlayer);
    EXPECT_EQ(cancel, -1);
    EXPECT_EQ(game->lblYomi->text(), reading);
    EXPECT_EQ(game->Rules().QuestionStartTick, tick);
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(terminated, 0);
}

TEST_F(CloseHandling, UnloadByTheProgramClosesWithoutAQuestion)
{
    QPointer<frmTitle> title(new frmTitle(context));
    title->show();
    ModalWatcher watcher;
    title->Unload();
    EXPECT_TRUE(SpinUntil([&] { return title.isNull(); }));
    EXPECT_TRUE(watcher.seen.empty());
    EXPECT_EQ(terminated, 0);
}

#ifndef _WIN32 // Windows has no such signals for a program with windows
TEST_F(CloseHandling, ASignalEndsTheProgramWithTheMusicStopped)
{
    ui::SystemClose systemClose(context.terminate);
    endExpected = true;
    auto* game = new frmMain(context);
    game->TimerInit.stop();
    game->show();
    ModalWatcher watcher;
    ::raise(SIGTERM);
    EXPECT_TRUE(SpinUntil([&] { return terminated > 0; }));
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(musicStoppedFirst);
    EXPECT_TRUE(watcher.seen.empty()) << "no question for a system close";
}
#endif

// The session manager's request to commit data, as Qt hands it on when a logout begins.
void AskToCommitData()
{
    auto* manager = qApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr);
    emit qApp->commitDataRequest(*manager);
}

// The close box of a window, as the window system reports it.
void CloseBox(QWidget* window)
{
    ASSERT_NE(window->windowHandle(), nullptr);
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window->windowHandle());
}

// A logout that another program (or the player) cancels: the session goes on, and so do the
// windows' closes, taken as they come.
TEST_F(CloseHandling, ACancelledLogoutChangesNoLaterClose)
{
    ui::SystemClose systemClose(context.terminate);
    auto* title = new frmTitle(context);
    title->show();
    title->TimerInit_Timer();
    AskToCommitData();
    EXPECT_EQ(terminated, 0) << "nothing ends while the session manager only asks";

    title->cmdLevel[0]->click();
    auto* game = FindTopLevel<frmMain>();
    ASSERT_NE(game, nullptr) << "a stage choice opens the game";
    QPointer<frmMain> playing(game);
    ModalWatcher watcher(QMessageBox::No);
    watcher.onDialog = [](QDialog* answers) {
        QTimer::singleShot(0, answers, &QDialog::accept);
        return true;
    };
    game->TimerInit_Timer();
    CloseBox(game);
    EXPECT_EQ(watcher.seen.back(), kQuestion) << "the close box asks, as before the logout";
    EXPECT_FALSE(playing.isNull());
    while (!game->Rules().GameOver())
        game->cmdPass->click();
    ASSERT_TRUE(SpinUntil([&] { return playing.isNull(); })) << "the game ends as usual";
    EXPECT_NE(FindTopLevel<frmTitle>(), nullptr);
    EXPECT_EQ(terminated, 0);
}

TEST_F(CloseHandling, WhenTheSessionEndsTheProgramEndsWithoutAQuestion)
{
    ui::SystemClose systemClose(context.terminate);
    endExpected = true;
    auto* game = new frmMain(context);
    game->show();
    ModalWatcher watcher;
    game->TimerInit_Timer();
    AskToCommitData();
    EXPECT_EQ(terminated, 0);
    QEvent die(QEvent::Quit); // what the session manager's last word becomes
    QCoreApplication::sendEvent(qApp, &die);
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(musicStoppedFirst);
    EXPECT_EQ(watcher.seen, std::vector<std::string> { "ゲームスタート: 初級ステージ開始！" })
        << "no exit question";
}

} // namespace
