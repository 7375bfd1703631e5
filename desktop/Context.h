#pragma once
// What the desktop takes from outside the game: gathered once by main(), or by a test of its
// own, so that no two tests share anything and nothing has to be put back afterwards.

#include "HighScores.h"
#include "M_Function.h"

#include <cstdint>
#include <functional>

class RandomSource;

struct Context {
    RandomSource& rnd; // what the deals draw from; seeded by the start-up actions
    std::function<std::uint32_t()> tickCount; // GetTickCount: milliseconds, wrapping at 2^32
    std::function<std::uint64_t()> clockSeed; // the deal's seed, taken from the clock
    M_Function media; // GetAppPath, the sound effects and the music
    ScoreFile scoreFile; // where the best scores are kept, and how they are written
    std::function<bool()> anotherInstanceRunning; // the one-copy test of the start-up
    std::function<void()> terminate; // ends the process at once
};
