// The windows' timers keep their time: Qt's default coarse timer may tick up to 5 % early,
// which would close the five-second pass window a quarter-second before its time.

#include "ScreensTest.h"
#include "frmAnswer.h"
#include "frmInit.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <gtest/gtest.h>

namespace {

using Timers = ProgramTest;

TEST_F(Timers, EveryTimerIsPrecise)
{
    frmInit splash(context);
    splash.Timer1.stop();
    frmTitle title(context);
    frmMain game(context);
    frmAnswer answers(&game, context.words);

    const struct {
        const char* name;
        const QTimer& timer;
        int interval;
    } timers[] = {
        { "frmInit.Timer1", splash.Timer1, 3000 },
        { "frmTitle.TimerInit", title.TimerInit, 50 },
        { "frmMain.TimerInit", game.TimerInit, 50 },
        { "frmMain.TimerPass", game.TimerPass, 5000 },
        { "frmMain.TimerBonus", game.TimerBonus, 1000 },
        { "frmMain.BGM_Check", game.BGM_Check, 1000 },
        { "frmAnswer.TimerInit", answers.TimerInit, 50 },
    };
    for (const auto& t : timers) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.timer.interval(), t.interval);
        EXPECT_EQ(t.timer.timerType(), Qt::PreciseTimer);
    }
}

} // namespace
