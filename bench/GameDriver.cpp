// A whole game of the real windows in one process, for the memory and idle figures: the
// title, a press of 初級, the start message, 30 right answers a tenth of a second apart with
// the music playing (SDL2_mixer and FluidSynth, through the real sound layer), the score
// message, the answer list and the title again. Then prints the peak resident size of the
// whole game (VmHWM), the resident size back at the title, and, once the sound device has
// been closed for idleness, the wake-ups and CPU time of all threads while the title waits.
//
//   bench_game [IDLE_SECONDS]      (0 skips the idle count; default 10)

#include "BenchProgram.h"
#include "ProcStatus.h"

#include "WordList.h"
#include "frmInit.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* why)
{
    std::fprintf(stderr, "bench_game: %s\n", why);
    std::_Exit(1);
}

// Runs the event loop for `ms`, or until `done` holds.
bool Spin(int ms, const std::function<bool()>& done = {})
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (done && done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done && done();
}

template<class T> T* Shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w); t != nullptr && t->isVisible())
            return t;
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // NOLINTNEXTLINE(cert-err34-c): scripts/bench.sh gives the number
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;

    BenchProgram program;
    const GameState& state = program.program.State();
    program.program.Start();
    Shown<frmInit>()->Timer1_Timer();
    frmTitle* title = nullptr;
    if (!Spin(5000,
            [&] { return (title = Shown<frmTitle>()) != nullptr && !title->TimerInit.isActive(); }))
        Fail("the title did not fill in");
    Spin(200);
    title->cmdLevel[0]->click();

    frmMain* game = nullptr;
    if (!Spin(5000, [&] {
            game = Shown<frmMain>();
            return game != nullptr && game->lblShutsudai->text() == QStringLiteral("1問目");
        }))
        Fail("the game did not start");
    QPointer<frmMain> playing(game);
    for (int q = 0; q < kQuestionsPerGame; ++q) {
        Spin(100);
        if (playing.isNull() || state.QuestionNo != q)
            Fail("the game went off course");
        game->cmdKanji[static_cast<std::size_t>(
                           program.program.Words().QuestionOrder[static_cast<std::size_t>(q)])]
            ->click();
    }
    if (!Spin(10000, [&] { return playing.isNull() && Shown<frmTitle>() != nullptr; }))
        Fail("the game did not return to the title");
    frmTitle* back = Shown<frmTitle>();
    Spin(5000, [&] { return !back->TimerInit.isActive(); });
    Spin(500);
    program.StopAnswering();

    const pid_t self = ::getpid();
    std::printf("hwm_kb=%ld rss_title_after_game_kb=%ld score=%d\n", bench::StatusKb(self, "VmHWM"),
        bench::StatusKb(self, "VmRSS"), state.Score);
    std::fflush(stdout);

    if (idleSeconds > 0) {
        // The sound device closes once nothing has sounded for five seconds.
        Spin(6500);
        const bench::Threads before = bench::ReadThreads(self);
        QTimer::singleShot(idleSeconds * 1000, &app, &QCoreApplication::quit);
        QApplication::exec();
        const bench::Activity activity = bench::Between(before, bench::ReadThreads(self));
        std::printf("idle_wakeups=%llu idle_cpu_ms=%.2f threads=%d seconds=%d wakers=%s\n",
            static_cast<unsigned long long>(activity.wakeups), activity.cpuMs, activity.threads,
            idleSeconds, activity.wakers.c_str());
    }
    std::fflush(stdout);
    std::_Exit(0);
}
