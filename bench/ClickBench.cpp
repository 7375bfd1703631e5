// The time of one answer: from a click on a board button of the real game window to the
// score and question labels holding their new texts. The window runs offscreen with the real
// sound layer (SDL's dummy driver), as the game does; every click of a right or a wrong
// button is timed alone, and p50 and p99 are reported with the mean.
//
// "click" times QPushButton::click() alone; "click_and_paint" also lets the event loop paint
// the changed labels and buttons into the window's backing store.

#include "BenchProgram.h"

#include "WordList.h"
#include "frmInit.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs the event loop until `done` holds.
void SpinUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The game window of the game being played; the click that would end a game is made untimed,
// and the next game is played in a fresh window, so that every timed click asks a next
// question.
struct Game {
    frmMain* window = nullptr;

    static Game& Get()
    {
        static Game game;
        return game;
    }

    int QuestionNo() const { return program.program.State().QuestionNo; }
    int RightButton() const
    {
        return program.program.Words().QuestionOrder[static_cast<std::size_t>(QuestionNo())];
    }
    std::int32_t Score() const { return program.program.State().Score; }
    int WrongButton() const { return (RightButton() + 1) % kBoardSize; }

    // A new game when the next click could end this one.
    void KeepGoing()
    {
        if (QuestionNo() < kQuestionsPerGame - 1)
            return;
        window->cmdPass->click();
        frmTitle* title = nullptr;
        SpinUntil(
            [&] { return (title = Shown<frmTitle>()) != nullptr && !title->TimerInit.isActive(); });
        Play(title);
    }

private:
    Game()
    {
        program.program.Start();
        frmInit* splash = Shown<frmInit>();
        splash->Timer1_Timer();
        frmTitle* title = nullptr;
        SpinUntil([&] { return (title = Shown<frmTitle>()) != nullptr; });
        title->TimerInit_Timer();
        Play(title);
    }
    // A stage chosen and its game started, the start message answered by the answerer.
    void Play(frmTitle* title)
    {
        title->cmdLevel[0]->click();
        window = Shown<frmMain>();
        window->TimerInit_Timer();
        SpinUntil([&] {
            return !program.program.BoxShown() && QuestionNo() == 0
                && window->lblShutsudai->text() == QStringLiteral("1問目");
        });
    }
    template<class T> static T* Shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = dynamic_cast<T*>(w); t != nullptr && t->isVisible())
                return t;
        return nullptr;
    }
    BenchProgram program;
};

// The baseline: a bare Qt window whose button sets two labels to new numbers, as the
// game's answer sets the score and the question number.
struct Bare {
    QWidget window;
    QLabel* score = new QLabel(QStringLiteral("0"), &window);
    QLabel* question = new QLabel(QStringLiteral("1問目"), &window);
    QPushButton* button = new QPushButton(QStringLiteral("札"), &window);
    int clicks = 0;

    static Bare& Get()
    {
        static Bare bare;
        return bare;
    }

private:
    Bare()
    {
        window.setFixedSize(506, 359);
        score->setGeometry(20, 190, 145, 37);
        question->setGeometry(20, 52, 145, 37);
        button->setGeometry(196, 60, 48, 48);
        QObject::connect(button, &QPushButton::clicked, [this] {
            ++clicks;
            score->setText(QString::number(clicks * 1500));
            question->setText(QStringLiteral("%1問目").arg(clicks % 30 + 1));
        });
        window.show();
        QCoreApplication::processEvents();
    }
};

double Percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(samples.size() - 1));
    return samples[at];
}

// p50 and p99 of every benchmark, printed once all have run.
std::map<std::string, std::pair<double, double>>& Summary()
{
    static std::map<std::string, std::pair<double, double>> summary;
    return summary;
}

void Report(benchmark::State& state, const std::string& name, const std::vector<double>& samples)
{
    const double p50 = Percentile(samples, 50), p99 = Percentile(samples, 99);
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = p99;
    state.counters["max_us"] = Percentile(samples, 100);
    Summary()[name] = { p50, p99 };
}

// One click, with the repaint it causes when `paint`: its time in microseconds, also given to
// the benchmark as the iteration's time.
double TimedClick(benchmark::State& state, QPushButton* button, bool paint)
{
    const auto start = std::chrono::steady_clock::now();
    button->click();
    if (paint)
        QCoreApplication::processEvents();
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    return seconds * 1e6;
}

void Click(benchmark::State& state, const std::string& name, bool right, bool paint)
{
    Game& game = Game::Get();
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    long wrongTexts = 0;
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the library's loop variable
    for (auto _ : state) {
        game.KeepGoing();
        QCoreApplication::processEvents(); // start from a settled window
        const int question = game.QuestionNo();
        const std::int32_t score = game.Score();
        QPushButton* button = game.window->cmdKanji[static_cast<std::size_t>(
            right ? game.RightButton() : game.WrongButton())];

        samples.push_back(TimedClick(state, button, paint));
        // The click took effect: the next question is asked and the score is shown.
        const QString asked = QStringLiteral("%1問目").arg(question + 2);
        const QString shown = QString::number(game.Score());
        if (game.window->lblShutsudai->text() != asked || game.window->lblScore->text() != shown
            || (right == (game.Score() == score)))
            ++wrongTexts;
    }
    if (wrongTexts != 0)
        state.SkipWithError("a click did not update the labels");
    Report(state, name, samples);
}

void BareClick(benchmark::State& state, const std::string& name, bool paint)
{
    Bare& bare = Bare::Get();
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the library's loop variable
    for (auto _ : state) {
        QCoreApplication::processEvents();
        samples.push_back(TimedClick(state, bare.button, paint));
    }
    Report(state, name, samples);
}

void RightClick(benchmark::State& state)
{
    Click(state, "click/right", true, false);
}
void WrongClick(benchmark::State& state)
{
    Click(state, "click/wrong", false, false);
}
void RightClickAndPaint(benchmark::State& state)
{
    Click(state, "click_and_paint/right", true, true);
}
void WrongClickAndPaint(benchmark::State& state)
{
    Click(state, "click_and_paint/wrong", false, true);
}

void BareQtClick(benchmark::State& state)
{
    BareClick(state, "click/bare_qt", false);
}
void BareQtClickAndPaint(benchmark::State& state)
{
    BareClick(state, "click_and_paint/bare_qt", true);
}

QtMessageHandler g_defaultMessages = nullptr;

void QuietOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The offscreen platform says so each time the game window is hidden and shown again.
    if (text.contains(QLatin1String("propagateSizeHints")) || g_defaultMessages == nullptr)
        return;
    g_defaultMessages(type, context, text);
}

} // namespace

BENCHMARK(BareQtClick)->Name("click/bare_qt")->UseManualTime()->Iterations(2000);
BENCHMARK(BareQtClickAndPaint)->Name("click_and_paint/bare_qt")->UseManualTime()->Iterations(2000);
BENCHMARK(RightClick)->Name("click/right")->UseManualTime()->Iterations(2000);
BENCHMARK(WrongClick)->Name("click/wrong")->UseManualTime()->Iterations(2000);
BENCHMARK(RightClickAndPaint)->Name("click_and_paint/right")->UseManualTime()->Iterations(2000);
BENCHMARK(WrongClickAndPaint)->Name("click_and_paint/wrong")->UseManualTime()->Iterations(2000);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    g_defaultMessages = qInstallMessageHandler(&QuietOffscreenWarnings);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, figures] : Summary())
        std::printf(
            "summary %s p50_us=%.2f p99_us=%.2f\n", name.c_str(), figures.first, figures.second);
    std::fflush(stdout);
    std::_Exit(0); // the window and the sound thread need no orderly end here
}
