#pragma once
// The rules of one game: 30 questions on a board of 36 kanji, scored by answer time and by
// the run of correct answers. The program (Program.h) makes a fresh set for each game window
// it opens, hands them the window's events, and carries out what waits for the player (the
// start and end messages, the answer list); the rules write the game window through the
// program's view and play the sounds through the media module.

#include "ProgramView.h"

#include <cstdint>
#include <functional>
#include <string>

class Media;
class RandomSource;
struct GameState;
struct WordList;

inline constexpr const char* kCorrectSound = "data\\pi002.wav";
inline constexpr const char* kWrongSound = "data\\pi003.wav";
inline constexpr const char* kMusicFile = "data\\bgm.mid";

// The game window's timers, in milliseconds: the pass window of five seconds, the gain shown
// for one, the music checked once a second.
inline constexpr int kPassWindowMs = 5000;
inline constexpr int kBonusShownMs = 1000;
inline constexpr int kMusicCheckMs = 1000;

// Base points for an answer time in tenths of a second, times the combo multiplier.
std::int32_t AnswerGain(std::int32_t elapsedTenths, std::int16_t combo);

// What a press of the board or of the pass button came to.
enum class Outcome {
    NotAsked, // no question stands: before the first or after the last; nothing happened
    NextQuestion, // the next question is asked
    GameOver, // that was the last question: the music is stopped
    GameOverWithNewBest, // the same, and the game set a new best score, which is to be saved
};

class GameRules {
public:
    using TickCount = std::function<std::uint32_t()>; // milliseconds, wrapping at 2^32

    GameRules(GameState& state, WordList& words, RandomSource& rnd, ProgramView& view, Media& media,
        TickCount tickCount);

    // The start of a game up to its start message: the window hidden, the deal, the board,
    // the counters reset, the labels, the window shown again. Returns the message's text.
    std::string StartStage();
    // Once the start message has been closed: the music, its check and the first question.
    void Begin();
    void ShowQuestion();
    Outcome AnswerClicked(int index); // a click on board button `index`
    Outcome PassClicked();
    void PassWindowClosed(); // the pass timer ran out
    void ClearBonus(); // the bonus timer ran out
    void CheckMusic(); // the music check timer ticked

    // After the 30th answer or pass: the music is stopped, and the game asks nothing more.
    bool GameOver() const;
    // The message that ends the game, with its second line after a new best score.
    std::string EndMessage() const;

    // The window's own fields, zero when it loads.
    std::int32_t QuestionStartTick = 0;
    std::int32_t ElapsedTenths = 0;
    bool NewBestFlag = false;

private:
    bool Asking() const; // a question stands on the board
    Outcome NextQuestion(); // the next question, or the end of play after the 30th
    void SetText(Control control, const std::string& text);

    GameState& state_;
    WordList& words_;
    RandomSource& rnd_;
    ProgramView& view_;
    Media& media_;
    TickCount tickCount_;
    // Until the first question is on the board there is nothing to answer: the board and the
    // pass button are live before the deal, and the word list may still be empty.
    bool questionShown_ = false;
};
