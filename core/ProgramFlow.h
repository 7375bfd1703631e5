#pragma once
// The way through the program's windows, the same for every front end: the splash, then the
// title, then a game (which runs its start message, its questions, its end message and the
// answer list through GameRules), then the title again. A front end shows and closes the
// windows through FlowView and tells the flow when each one is done; the flow decides what
// comes next and what start-up does on the way.

#include "GameState.h"
#include "HighScores.h"

#include <array>
#include <cstdint>
#include <string>

// How long the splash stays up, and how long each window waits after it opens before it fills
// itself, so that it is on screen first (its TimerInit), in milliseconds.
inline constexpr int kSplashMs = 3000;
inline constexpr int kFillDelayMs = 50;

// The windows that follow each other. The answer list and the message boxes are modal within
// the game and belong to GameRules.
enum class FlowWindow { Splash, Title, Game };

class FlowView {
public:
    virtual ~FlowView() = default;
    // A fresh window of that kind, modeless and without an owner; it fills itself.
    virtual void Show(FlowWindow window) = 0;
    // The window of that kind that is open goes. The splash is only hidden: it stays until the
    // process ends and is never shown again.
    virtual void Close(FlowWindow window) = 0;
};

// What the title window shows once it has filled itself.
struct TitleTexts {
    std::string caption; // "ことのは札 Ver1.00"
    std::array<std::string, kStageCount> stage; // the stage buttons
    std::array<std::string, kStageCount> best; // "最高得点：10000"
    std::array<std::string, kStageCount> record; // "世界記録：110010"
};

TitleTexts TitleTextsFor(const GameState& state);

class ProgramFlow {
public:
    ProgramFlow(GameState& state, const ScoreFile& scoreFile, FlowView& view);

    // The splash window has loaded: the start-up actions, before anything is shown.
    void SplashLoaded(const modProg::EntryEnvironment& env);
    // The splash has been up for its three seconds: the best scores are loaded (`warn` tells
    // of a damaged file, over the splash), then the title comes and the splash goes.
    void SplashDone(const WarningBox& warn);
    // A stage button of the title window: the game window comes and the title goes.
    void StageChosen(std::int16_t stage);
    // The answer list of a finished game was closed: the game window goes, the title comes.
    void GameDone();

private:
    GameState& state_;
    const ScoreFile& scoreFile_;
    FlowView& view_;
};
