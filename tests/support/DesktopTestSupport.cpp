// Shared by the widget tests: headless, without a sound device, whatever the environment says.

#include "DesktopTest.h"

#include "ScoreFileOnDisk.h"
#include "frmInit.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QLabel>
#include <QPushButton>

#include <QElapsedTimer>
#include <QPointer>

#include <utility>

namespace fs = std::filesystem;

// `done` is checked before each round, so a condition that already holds returns at once. Each
// round processes events for at most 5 ms, and the time limit is checked only between rounds, so
// it may overrun by one round.
bool SpinUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

const std::vector<std::string>& MediaNames()
{
    static const std::vector<std::string> names { "bgm.mid", "pi002.wav", "pi003.wav" };
    return names;
}

fs::path BuiltMedia(const std::string& name)
{
    return fs::path(KF_BUILT_MEDIA_DIR) / name;
}

// This is called from the constructor's initializer for `media`. The header declares `sounds` and
// `played` before `media`, so both exist by then. Outside Windows, the played sound's clock reads
// `audioNow`, so a test moves that clock by storing into it.
platform::SoundServices& ProgramTest::GameSound(Sound sound)
{
#ifndef _WIN32
    if (sound == Sound::Played) {
        played = std::make_unique<platform::WinmmStandIn>([this] { return audioNow.load(); });
        return *played;
    }
#endif
    static_cast<void>(sound);
    return sounds;
}

// The end callback counts each end asked for, fails the test unless `endExpected` is set, then
// runs `onTerminate`. The game's clock reads `now`, and the clock seed is always 1.
ProgramTest::ProgramTest(Sound sound)
    : media(folder.path(), GameSound(sound))
    , scoreFile(app::ScoreFileOnDisk(folder.path() / "data" / "score.dat"))
    , desktop({
                  .rnd = rnd,
                  .tickCount = [this] { return now; },
                  .clockSeed = [] { return 1U; },
                  .anotherInstanceRunning = [this] { return lock.AnotherInstanceRunning(); },
                  .media = media,
                  .scoreFile = scoreFile,
              },
          [this] {
              ++terminated;
              if (!endExpected)
                  ADD_FAILURE() << "the program asked to end";
              if (onTerminate)
                  onTerminate();
          })
{
    fs::create_directories(DataFolder());
    for (const std::string& name : MediaNames())
        fs::copy_file(BuiltMedia(name), DataFolder() / name);
}

frmInit* ProgramTest::StartUp()
{
    program.Start();
    return FindTopLevel<frmInit>();
}

frmTitle* ProgramTest::OpenTitle()
{
    return OpenTitleFrom(StartUp());
}

// The splash's timer tick is handed in by hand. The spin then waits for the title or for the end.
// An end with no title returns null without a failure.
frmTitle* ProgramTest::OpenTitleFrom(frmInit* splash)
{
    if (splash == nullptr) {
        ADD_FAILURE() << "no splash";
        return nullptr;
    }
    splash->Timer1_Timer();
    frmTitle* title = nullptr;
    SpinUntil([&] { return (title = FindTopLevel<frmTitle>()) != nullptr || program.Ended(); });
    if (title == nullptr) {
        if (!program.Ended())
            ADD_FAILURE() << "no title window after the splash";
        return nullptr;
    }
    // The title's own start timer is ticked so that the window is filled in before it is returned.
    title->TimerInit_Timer();
    return title;
}

frmMain* ProgramTest::ChooseStage(frmTitle* title, int stage)
{
    title->cmdLevel[static_cast<std::size_t>(stage)]->click();
    // The game window is looked for right after the click, without spinning, so the click must
    // open it at once.
    frmMain* game = FindTopLevel<frmMain>();
    if (game == nullptr)
        ADD_FAILURE() << "no game window";
    return game;
}

bool ProgramTest::StartGame(frmMain* game)
{
    game->TimerInit_Timer();
    // The game counts as asked once no box is shown and the counter reads the first question.
    // `asked` is evaluated again after the spin, so an ended program returns false.
    const auto asked = [&] { return !program.BoxShown() && game->lblShutsudai->text() == "1問目"; };
    SpinUntil([&] { return asked() || program.Ended(); });
    return asked();
}

// Top-level windows are first gathered into guarded pointers, because deleting one may delete
// others. Those show as null and are skipped. Only parentless windows are deleted directly, and
// posted deferred deletions are then flushed.
ProgramTest::~ProgramTest()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows.emplace_back(w);
    for (const QPointer<QWidget>& w : windows) {
        if (!w.isNull() && w->parentWidget() == nullptr)
            delete w.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#ifndef _WIN32
    // The music is stopped and the played sound flushed after the windows are gone.
    if (played) {
        media.PlayMidi("");
        played->Flush();
    }
#endif
}

int main(int argc, char** argv)
{
    // Always headless, also when the build lists the tests. On Windows the offscreen plugin
    // knows no fonts; the minimal one asks the system's own font database when told to.
#ifdef _WIN32
    constexpr const char* headless = "minimal:enable_fonts";
#else
    constexpr const char* headless = "offscreen";
#endif
    // Set before the QApplication is built, since the platform plugin is picked then. A value
    // already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", headless);
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    // Keeps the application from quitting when one test closes its last window while later tests
    // still run.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
