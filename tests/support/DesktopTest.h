#pragma once
// Helpers for driving the real windows offscreen, each test in a program of its own.

#include "Desktop.h"
#include "HighScores.h"
#include "InstanceLock.h"
#include "M_Function.h"
#include "ModalWatcher.h"
#include "Random.h"
#include "RecordingSound.h"
#include "ScratchFolder.h"
#ifndef _WIN32
#include "WinmmStandIn.h" // a sound system of the test's own, over SDL's dummy driver
#endif

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runs the event loop until `done` holds or `ms` pass.
bool SpinUntil(const std::function<bool()>& done, int ms = 5000);

template<class T> T* FindTopLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w); t && !w->testAttribute(Qt::WA_WState_Hidden))
            return t;
    return nullptr;
}

// The three media files as the build made them, by the names the game asks for.
const std::vector<std::string>& MediaNames();
std::filesystem::path BuiltMedia(const std::string& name);

// The deal of a test: the same draws every run, whatever the start-up seeds it with.
class FixedDeal final : public RandomSource {
public:
    explicit FixedDeal(std::uint64_t seed)
        : draws_(seed)
    { }
    double Next() override { return draws_.Next(); }
    void Seed(std::uint64_t) override { }

private:
    SeededRandom draws_;
};

class frmInit;
class frmMain;
class frmTitle;

// A program of the test's own: a scratch folder standing for the program's folder, with a
// data folder holding the build's media; the desktop's context over that folder, with its own
// one-copy lock, the sound recorded (or played through a sound system of the test's own), the
// game's clock and deal in the test's hands, and the end of the process recorded; and the
// program in the real windows. A test that did not expect the program to end fails when it
// does. Every window is gone when the test ends.
class ProgramTest : public ::testing::Test {
protected:
    // The sound recorded, or played through a sound system of the test's own (SDL's dummy
    // driver) whose clock is audioNow. Windows' own sound has no clock to hand in: the tests
    // there record it.
    enum class Sound { Recorded, Played };
    explicit ProgramTest(Sound sound = Sound::Recorded);
    ~ProgramTest() override;

    std::filesystem::path DataFolder() const { return folder.path() / "data"; }

    ScratchFolder folder { "kf-program" };
    RecordingSound sounds;
    std::atomic<std::uint64_t> audioNow { 1'000'000 }; // the played sound's clock, in ms
#ifndef _WIN32
    std::unique_ptr<platform::WinmmStandIn> played;
#endif
    FixedDeal rnd { 77 };
    std::uint32_t now = 5000; // the game's clock
    int terminated = 0; // ends of the process asked for
    bool endExpected = false;
    std::function<void()> onTerminate;
    platform::InstanceLock lock { folder.path() };
    M_Function media;
    // What the program reads and saves through: a test may put another file in its place.
    ScoreFile scoreFile;
    ui::Desktop desktop;
    Program& program = desktop.program;

    const GameState& State() const
    {
        return program.State();
    }

    // The program's way as a player goes it, each timer's tick handed in at once; the boxes on
    // the way are answered by whatever ModalWatcher is alive. Each stops short, quietly, where
    // the program has ended on the way.
    // The start: the splash, whose timer then hands over to the title. Returns the splash.
    frmInit* StartUp();
    // From the start to the title window, filled in; null if none came. Or from the splash,
    // its timer's tick and on.
    frmTitle* OpenTitle();
    frmTitle* OpenTitleFrom(frmInit* splash);
    // From the title window, a stage: the game window, before its game starts.
    frmMain* ChooseStage(frmTitle* title, int stage);
    // The game window's game started: its start message answered, the first question asked.
    // False if it did not come to that.
    bool StartGame(frmMain* game);

private:
    // What the game's sound goes to: the recorder, or a sound system made here.
    platform::SoundServices& GameSound(Sound sound);
};
