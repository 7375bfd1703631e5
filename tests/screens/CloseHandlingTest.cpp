// What closing the title and game windows does, for each reason a close can have.

#include "ScreensTest.h"

#include "GameState.h"
#include "ProgramEnd.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QLabel>
#include <QPointer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// At the moment the program asks to end, the fixture records whether the last MCI command sent was
// the one closing the MIDI file. This lets a test check that the music stopped before the end.
class CloseHandling : public ProgramTest {
protected:
    void SetUp() override
    {
        // Runs from the fixture's end callback, after `terminated` has been counted. An empty
        // sound record counts as not stopped.
        onTerminate = [this] {
            musicStoppedFirst = !sounds.mci.empty() && sounds.mci.back() == "close midifile";
        };
    }

    bool musicStoppedFirst = false;
};

const std::string kQuestion = "終了確認: 「ことのは札」を終了します。よろしいですか？";

TEST_F(CloseHandling, EachReasonOnEachWindow)
{
    // Each row gives the window, the close reason passed as the mode and the button pressed, then
    // whether the quit question shows, the close is refused and the end is asked for. For example,
    // the title closed by the player with Enter asks, is not refused and ends, so the default
    // button must be the accepting one.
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
        // All rows share one fixture, so its counters, sound record and end expectation are reset
        // for each row. An end in a row that does not expect one fails the test.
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
        // Made after the window, it answers the box that `Form_QueryUnload` shows.
        ModalWatcher watcher(c.answer);
        std::int16_t cancel = 0;
        // `cancel` starts at 0. Any nonzero value afterwards means the close was refused.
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
        // A close that does not end the program sends no MCI command at all, so the music is left
        // playing.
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
    // The start timer's tick is run by hand so that a question is under way, giving a reading and
    // a start tick to compare against after the refusal.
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
    // The guarded pointer turns null once the window is deleted, so the spin can see a deferred
    // deletion.
    QPointer<frmTitle> title(new frmTitle(context));
    title->show();
    ModalWatcher watcher;
    title->Unload();
    EXPECT_TRUE(SpinUntil([&] { return title.isNull(); }));
    EXPECT_TRUE(watcher.seen.empty());
    EXPECT_EQ(terminated, 0);
}

TEST_F(CloseHandling, ASignalEndsTheProgramWithTheMusicStopped)
{
    // The test relies on `systemClose`, built over the context's terminate, to turn the SIGTERM
    // raised below into one end of the program.
    ui::SystemClose systemClose(context.terminate);
    endExpected = true;
    auto* game = new frmMain(context);
    game->TimerInit.stop();
    game->show();
    ModalWatcher watcher;
    ::raise(SIGTERM);
    // The end is checked while events are being processed rather than right after the raise.
    EXPECT_TRUE(SpinUntil([&] { return terminated > 0; }));
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(musicStoppedFirst);
    EXPECT_TRUE(watcher.seen.empty()) << "no question for a system close";
}

} // namespace
