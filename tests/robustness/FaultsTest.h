#pragma once
// What the fault and soak tests share: the data folder beside the test program, put back as
// the build made it around every test; the splash's start-up; a whole game played through
// the real windows; and recorders of the sound services and of the end of the process.

#include "ScreensTest.h"

#include "Audio.h"
#include "HighScores.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class frmMain;
class frmTitle;

namespace scorefile_io {
// Every write of the score file goes through here; tests put failing writes in its place.
extern ssize_t (*Write)(int fd, const void* data, std::size_t size);
} // namespace scorefile_io

namespace faults {

namespace fs = std::filesystem;

// The folder the program takes its files from, and the score file in it.
fs::path DataFolder();
fs::path ScoreFile();
// The three media files, as the names the game asks for ("bgm.mid", ...).
const std::vector<std::string>& MediaNames();
// The copy of a media file as the build made it, kept in media/ beside the test program.
fs::path PristineMedia(const std::string& name);

std::optional<std::string> ReadBytes(const fs::path& file);
void WriteBytes(const fs::path& file, const std::string& bytes);
// The data folder made writable again, emptied, and holding the three media files only.
void RestoreDataFolder();
// Entries of the data folder that are neither media files nor the score file: the
// temporary files of a save that was not cleared away.
std::vector<std::string> Strays();

// The boxes the player sees, as ModalWatcher records them ("title: text").
std::string StartBox(int stage);
std::string EndBox(std::int32_t score, bool newBest);
inline const std::string kNotSavedBox = std::string("エラー: ") + kScoreNotSavedText;
inline const std::string kDamagedBox = std::string("エラー: ") + kScoreDamagedText;

// The sound services, recorded: every MCI command string and every WAV request.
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

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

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

    SeededRandom rnd { 77 };
    std::uint32_t now = 5000; // the game's clock
    int terminated = 0; // ends of the process asked for
    std::function<void()> onTerminate;
    std::string lastAnswerList;
};

// A whole game with the real sound layer (SDL's dummy driver), whose clock the test moves.
class WholeGameWithSound : public WholeGame {
public:
    // The sound layer the game is given, on audioNow.
    static platform::SoundSystem& Sound();

protected:
    void SetUp() override;
    void TearDown() override;
    // The sound layer's clock, in milliseconds.
    static std::atomic<std::uint64_t> audioNow;
};

} // namespace faults
