#pragma once
// What the fault and soak tests share: a program folder of the test's own (see ProgramTest),
// the splash's start-up, a whole game played through the real windows, and a look at what
// the data folder holds afterwards.

#include "DesktopTest.h"

#include "HighScores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class frmMain;
class frmTitle;

namespace faults {

namespace fs = std::filesystem;

std::optional<std::string> ReadBytes(const fs::path& file);
void WriteBytes(const fs::path& file, const std::string& bytes);

// The boxes the player sees, as ModalWatcher records them ("title: text").
std::string StartBox(int stage);
std::string EndBox(std::int32_t score, bool newBest);
inline const std::string kNotSavedBox = std::string("エラー: ") + kScoreNotSavedText;
inline const std::string kDamagedBox = std::string("エラー: ") + kScoreDamagedText;

// The score file that a valid set of scores makes.
std::string ScoreBytes(std::int32_t first, std::int32_t second, std::int32_t third);

// How one question is answered.
enum class Answer { Right, Wrong, Pass };
struct Move {
    Answer answer = Answer::Right;
    std::uint32_t thinkMs = 1200; // on the game's clock, before the click
};
using Player = std::function<Move(int question)>;
// Before each question (0 to 29), with the game window as it stands.
using Between = std::function<void(frmMain& game, int question)>;

// Perfect play at 1.2 s an answer: 110250 points in any stage.
inline constexpr std::int32_t kPerfectScore = 110250;
Move Perfect(int question);

class WholeGame : public ProgramTest {
protected:
    using ProgramTest::ProgramTest;

    fs::path ScoreFile() const { return DataFolder() / "score.dat"; }
    // Entries of the data folder that are neither media files nor the score file: the
    // leftovers of a save that was not cleared away.
    std::vector<std::string> Strays() const;

    // Shows the splash and runs its hand-over as its timer would: the start-up actions, the
    // best scores loaded, the title window opened. Returns the title once it is filled in.
    frmTitle* StartUp();
    // From a title window: chooses `stage`, answers the 30 questions as `player` says and
    // returns the title window that comes back (null if none did). Message boxes and the
    // answer window are answered by whatever watcher is alive.
    frmTitle* Play(frmTitle* title, int stage, const Player& player, const Between& between = {});
    // How many questions the last game asked.
    int asked = 0;

    // Answers every box with its default button and closes the answer window with its
    // button, after filling it in as its timer would.
    std::unique_ptr<ModalWatcher> watcher;
    void Watch();

    std::string lastAnswerList;
};

// A whole game with the real sound layer (SDL's dummy driver), whose clock the test moves.
class WholeGameWithSound : public WholeGame {
protected:
    WholeGameWithSound()
        : WholeGame(Sound::Played)
    { }
};

} // namespace faults
