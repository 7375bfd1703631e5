#pragma once
// The whole program, the same for every front end: the start-up, the splash, the title, each
// game with its start message, questions, end message and answer list, the exit question and
// the ends of the program. A front end hands it every event (a button pressed, a timer fired,
// a box closed, a window's close asked for, the system asking the program to end) and carries
// out what it asks through ProgramView. Nothing here waits for the player: a box is a step the
// program stands at until the front end says it was closed. An event that comes out of turn
// (a press while a box is up, of a control the program has disabled or hidden or of an index
// the control lacks, a tick of a timer that was stopped, anything after the end) is ignored,
// so no front end needs a guard of its own.
//
// The program is a small machine of explicit states (which windows are open, which timers
// run, which box is up and what comes once it is closed), not coroutines: the game is driven
// by clicks and four timers at any moment, its only runs of steps are short, and states can be
// read in a test and compiled by every toolchain the program is built with.

#include "GameRules.h"
#include "GameState.h"
#include "HighScores.h"
#include "ProgramView.h"
#include "WordList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Media;
class RandomSource;

// How long the splash stays up, and how long each window waits after it opens before it fills
// itself, so that it is on screen first, in milliseconds.
inline constexpr int kSplashMs = 3000;
inline constexpr int kFillDelayMs = 50;
// The board's shape: kBoardSize buttons, row by row.
inline constexpr int kBoardColumns = 6;
inline constexpr int kBoardRows = kBoardSize / kBoardColumns;

// What the program takes from outside: gathered once by each front end's main, or by a test.
// What it refers to lives as long as the program.
struct Outside {
    RandomSource& rnd; // what the deals draw from; seeded at start-up
    std::function<std::uint32_t()> tickCount; // GetTickCount: milliseconds, wrapping at 2^32
    std::function<std::uint64_t()> clockSeed; // the deal's seed, taken from the clock
    std::function<bool()> anotherInstanceRunning; // the one-copy test of the start-up
    Media& media; // the program's folder, the sound effects and the music
    // Where the best scores are kept: a reference, so that a test may put another file in
    // place of its own after the program is made.
    const ScoreFile& scoreFile;
};

// Why the program ended.
enum class Ending {
    NotEnded,
    AnotherCopy, // another copy of the program runs: this one ended before showing anything
    Player, // the player closed a window and answered Yes to the exit question
    System, // the system asked the program to end
};

class Program {
public:
    Program(ProgramView& view, Outside outside);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The events of a front end.
    void Start(); // the program starts: the start-up actions, then the splash
    void Pressed(const Place& button);
    void TimerFired(Timer timer);
    void BoxClosed(BoxAnswer answer);
    // The player closes a window: its close box, its window menu, Alt+F4.
    void CloseAsked(Window window);
    // The system asks the program to end (CloseBySession, CloseByTaskManager): at once, with
    // the music stopped, without a question.
    void EndAsked(CloseReason reason);
    // The player hands in a score file (the page's way to carry the best scores between
    // browsers, devices and the desktop's score file): taken at the title only. A file that
    // reads as the program's own replaces the best scores, is saved and shows at once; any
    // other is refused with the damaged file's warning, and nothing changes.
    void ScoresOffered(const std::string& bytes);

    // What the program stands at.
    const GameState& State() const { return state_; }
    const WordList& Words() const { return words_; }
    // The rules of the open game window, or null.
    const GameRules* Game() const { return game_.get(); }
    bool IsOpen(Window window) const;
    bool IsRunning(Timer timer) const;
    bool BoxShown() const { return box_.has_value(); }
    bool Ended() const { return ending_ != Ending::NotEnded; }
    Ending HowEnded() const { return ending_; }
    // A game window is open and its game not yet over with the answer list shown: leaving now
    // loses the game.
    bool GameInPlay() const;
    // The title window is open and has been filled with the stages and their scores.
    bool TitleFilled() const;
    // The bytes of a score file holding the best scores as the program keeps them.
    std::string ScoreFileBytes() const;

private:
    // The box that is up: the program stands at it until the front end says it was closed.
    enum class BoxUp {
        LoadWarning, // over the splash: the score file was damaged, or could not be made
        StartMessage,
        SaveWarning, // over the game: the new best could not be saved
        EndMessage,
        ExitQuestion,
        OfferWarning, // over the title: a score file handed in was refused, or not saved
    };

    // The view, with what the program has on screen kept track of.
    class Screen;

    // The steps, in the order the game runs (Program.cpp).
    void LoadScores();
    void HandOver();
    void OpenTitle();
    void FillTitle();
    void ChooseStage(int stage);
    void OpenGame();
    void StartGame();
    void Answered(Outcome outcome);
    void SaveNewBest();
    void ShowEndMessage();
    void OpenAnswers();
    void FillAnswers();
    void BackToTitle();
    void AskBeforeClosing(Window window);
    void StopMusicAndEnd(Ending ending);

    bool Takes(const Place& button) const;
    void ShowBox(const Box& box, BoxUp up);
    void Warn(Window over, const std::string& text, BoxUp up);
    void End(Ending ending);

    std::unique_ptr<Screen> screen_;
    Outside outside_;
    GameState state_;
    WordList words_;
    std::unique_ptr<GameRules> game_; // fresh for each game window
    std::optional<BoxUp> box_;
    bool titleFilled_ = false;
    bool gameWaits_ = false; // the game window's fill came while a box was up
    bool started_ = false;
    Ending ending_ = Ending::NotEnded;
};

// The texts the program shows break lines with CR LF; a front end's boxes and text boxes take
// one "\n".
std::string WithLineFeeds(std::string text);

// Every text the program can show, but for the numbers it writes: the windows' and boxes'
// fixed texts, the stages' names, every word of the stage tables and the answer list's pieces.
// With kNumberCharacters these hold every character a front end's font must draw.
std::vector<std::string> ShownTexts();
inline constexpr const char* kNumberCharacters = "0123456789-";
