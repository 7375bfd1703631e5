// What closing the title and game windows does, for each reason a close can have.

#include "ScreensTest.h"

#include "GameState.h"
#include "M_Function.h"
#include "Ui.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QLabel>
#include <QPointer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class CloseHandling : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetTerminateForTesting([this] {
            ++terminated;
            musicStoppedFirst = !Sounds().mci.empty() && Sounds().mci.back() == "close midifile";
        });
        RecordSounds();
    }
    void TearDown() override
    {
        ui::SetTerminateForTesting(nullptr);
        M_Function::SetServices(M_Function::DefaultServices());
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
    }

    int terminated = 0;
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
        { false, ui::CloseByPlayer, QMessageBox::No, true, true, false },
        { false, ui::CloseByPlayer, QMessageBox::NoButton, true, false, true },
        { false, ui::CloseByProgram, QMessageBox::NoButton, false, false, false },
        { false, ui::CloseBySession, QMessageBox::NoButton, false, false, true },
        { false, ui::CloseByTaskManager, QMessageBox::NoButton, false, false, true },
        { true, ui::CloseByPlayer, QMessageBox::No, true, true, false },
        { true, ui::CloseByPlayer, QMessageBox::Yes, true, false, true },
        { true, ui::CloseByProgram, QMessageBox::NoButton, false, false, false },
        { true, ui::CloseByTaskManager, QMessageBox::NoButton, false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.game ? "game" : "title") << " mode " << c.mode);
        terminated = 0;
        Sounds().mci.clear();
        std::unique_ptr<ui::Form> form;
        if (c.game) {
            auto game = std::make_unique<frmMain>();
            game->TimerInit.stop(); // no game under way: only the close is looked at
            form = std::move(game);
        } else {
            form = std::make_unique<frmTitle>();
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
            EXPECT_TRUE(Sounds().mci.empty());
        }
    }
}

TEST_F(CloseHandling, ARefusedCloseLeavesTheGameAsItWas)
{
    auto* game = new frmMain();
    game->show();
    ModalWatcher watcher(QMessageBox::No);
    game->TimerInit_Timer();
    const QString reading = game->lblYomi->text();
    const std::int32_t tick = game->Rules().QuestionStartTick;
    std::int16_t cancel = 0;
    game->Form_QueryUnload(cancel, ui::CloseByPlayer);
    EXPECT_EQ(cancel, -1);
    EXPECT_EQ(game->lblYomi->text(), reading);
    EXPECT_EQ(game->Rules().QuestionStartTick, tick);
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(terminated, 0);
}

TEST_F(CloseHandling, UnloadByTheProgramClosesWithoutAQuestion)
{
    QPointer<frmTitle> title(new frmTitle());
    title->show();
    ModalWatcher watcher;
    title->Unload();
    EXPECT_TRUE(SpinUntil([&] { return title.isNull(); }));
    EXPECT_TRUE(watcher.seen.empty());
    EXPECT_EQ(terminated, 0);
}

TEST_F(CloseHandling, ASignalEndsTheProgramWithTheMusicStopped)
{
    ui::InstallSystemCloseHandling();
    auto* game = new frmMain();
    game->TimerInit.stop();
    game->show();
    ModalWatcher watcher;
    ::raise(SIGTERM);
    EXPECT_TRUE(SpinUntil([&] { return terminated > 0; }));
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(musicStoppedFirst);
    EXPECT_TRUE(watcher.seen.empty()) << "no question for a system close";
}

} // namespace
