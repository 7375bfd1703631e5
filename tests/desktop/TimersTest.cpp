// The windows' timers keep their time: Qt's default coarse timer may tick up to 5 % early,
// which would close the five-second pass window a quarter-second before its time.

#include "DesktopTest.h"
#include "frmAnswer.h"
#include "frmInit.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using Timers = ProgramTest;

void ExpectRunning(const char* name, const QTimer& timer, int interval)
{
    SCOPED_TRACE(name);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), interval);
    EXPECT_EQ(timer.timerType(), Qt::PreciseTimer);
}

// Each timer as the program starts it, in a whole round.
TEST_F(Timers, EveryTimerIsPrecise)
{
    ModalWatcher watcher;
    frmInit* splash = StartUp();
    ExpectRunning("frmInit.Timer1", splash->Timer1, 3000);
    splash->Timer1_Timer();
    frmTitle* title = FindTopLevel<frmTitle>();
    ASSERT_NE(title, nullptr);
    ExpectRunning("frmTitle.TimerInit", title->TimerInit, 50);
    title->TimerInit_Timer();
    frmMain* game = ChooseStage(title, 0);
    ExpectRunning("frmMain.TimerInit", game->TimerInit, 50);
    ASSERT_TRUE(StartGame(game));
    ExpectRunning("frmMain.TimerPass", game->TimerPass, 5000);
    ExpectRunning("frmMain.BGM_Check", game->BGM_Check, 1000);
    game->cmdKanji[static_cast<std::size_t>(program.Words().QuestionOrder[0])]->click();
    ExpectRunning("frmMain.TimerBonus", game->TimerBonus, 1000);

    bool seen = false;
    watcher.onDialog = [&](QDialog* dialog) {
        auto* answers = static_cast<frmAnswer*>(dialog);
        ExpectRunning("frmAnswer.TimerInit", answers->TimerInit, 50);
        seen = true;
        QTimer::singleShot(0, answers->cmdTitle, &QPushButton::click);
        return true;
    };
    while (!program.Game()->GameOver())
        game->cmdPass->click();
    EXPECT_TRUE(SpinUntil([&] { return seen; }));
}

} // namespace
