#pragma once
// The rules of one game: 30 questions on a board of 36 kanji, scored by answer time and by
// the run of correct answers. The game window drives the rules through its event handlers
// and carries out what they ask of it through GameView.

#include "HighScores.h"

#include <cstdint>
#include <functional>
#include <string>

class RandomSource;
struct GameState;
struct WordList;

inline constexpr const char* kVersion = "1.00";
inline constexpr const char* kCorrectSound = "data\\pi002.wav";
inline constexpr const char* kWrongSound = "data\\pi003.wav";
inline constexpr const char* kMusicFile = "data\\bgm.mid";

// "ことのは札 Ver1.00": the caption of the title and the game window.
std::string ProgramCaption();

// The labels and caption of the game window that the rules write.
enum class GameText { Caption, Level, Shutsudai, Yomi, HiScore, Score, Bonus };
// The game window's timers that the rules start and stop.
enum class GameTimer { Pass, Bonus, BgmCheck };
// Each one's interval in milliseconds: the pass window of five seconds, the gain shown for one,
// the music checked once a second.
int IntervalOf(GameTimer timer);

// What the game window does on behalf of the rules. Media names are relative to the
// program's folder ("data\\pi002.wav"); an empty music name stops the music.
class GameView {
public:
    virtual ~GameView() = default;
    virtual void HideWindow() = 0;
    virtual void ShowWindow() = 0; // repaint at once and show
    virtual void SetBoardButton(int index, const std::string& caption) = 0; // visible, enabled
    virtual void SetText(GameText target, const std::string& text) = 0;
    virtual void SetPassEnabled(bool enabled) = 0;
    virtual void StartTimer(GameTimer timer) = 0; // a full interval from now
    virtual void StopTimer(GameTimer timer) = 0;
    virtual void PlaySoundFile(const std::string& file) = 0;
    virtual void PlayMidi(const std::string& file) = 0;
    virtual void ShowMessage(const std::string& text, const std::string& title) = 0; // modal, OK
    virtual void CheckMidiLoop() = 0; // restarts the music once it has played to its end
    virtual void ShowAnswerList() = 0; // modal
    virtual void CloseAndShowTitle() = 0;
    virtual bool ConfirmExit() = 0; // the exit question; true for Yes
    virtual void Terminate() = 0; // ends the process at once
};

// Base points for an answer time in tenths of a second, times the combo multiplier.
std::int32_t AnswerGain(std::int32_t elapsedTenths, std::int16_t combo);

class GameRules {
public:
    using TickCount = std::function<std::uint32_t()>; // milliseconds, wrapping at 2^32

    // A game that sets a new best score saves the best scores into `scoreFile` when it ends;
    // `warn` tells the player when they could not be saved.
    GameRules(GameState& state, WordList& words, RandomSource& rnd, GameView& view,
        TickCount tickCount, const ScoreFile& scoreFile, WarningBox warn);

    void StartStage(); // deal, reset, start message, music, first question
    void ShowQuestion();
    void NextQuestion(); // the next question, or the end of the game after the 30th
    void AnswerClicked(int index); // a click on board button `index`
    void PassClicked();
    void PassWindowClosed(); // the pass timer ran out
    void ClearBonus(); // the bonus timer ran out
    void CheckMusic(); // the music check timer ticked
    // A close of the game window was requested for `UnloadMode` (a CloseReason).
    void QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode);

    bool GameOver() const;

    // The window's own fields, zero when it loads.
    std::int32_t QuestionStartTick = 0;
    std::int32_t ElapsedTenths = 0;
    bool NewBestFlag = false;

private:
    GameState& state_;
    WordList& words_;
    RandomSource& rnd_;
    GameView& view_;
    TickCount tickCount_;
    const ScoreFile& scoreFile_;
    WarningBox warn_;
    // Until the first question is on the board there is nothing to answer: the board and the
    // pass button are live before the deal, and the word list may still be empty.
    bool questionShown_ = false;
};
