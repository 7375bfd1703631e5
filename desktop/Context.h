#pragma once
// What the windows take from outside the game's own rules: built once by main() and handed to
// every window. A test builds its own, so that no two tests share anything and nothing has to
// be put back afterwards.

#include "GameState.h"
#include "HighScores.h"
#include "M_Function.h"
#include "WordList.h"

#include <cstdint>
#include <functional>

class RandomSource;

struct Context {
    GameState state; // modProg's shared state
    WordList words; // modProg's word list
    RandomSource& rnd; // what the deals draw from; seeded by the start-up actions
    std::function<std::uint32_t()> tickCount; // GetTickCount: milliseconds, wrapping at 2^32
    M_Function media; // GetAppPath, the sound effects and the music
    ScoreFile scoreFile; // where the best scores are kept, and how they are written
    std::function<bool()> anotherInstanceRunning; // the one-copy test of the start-up
    std::function<void()> terminate; // ends the process at once
};
