#pragma once
// What the page's windows take from outside the game's rules, gathered once by
// web/main.cpp as the desktop's main() gathers its Context: the shared state, the deal's
// generator, the clock, the sound and the score file in the browser's storage.

#include "GameState.h"
#include "HighScores.h"
#include "WordList.h"

#include <cstdint>
#include <functional>

class M_Function;
class RandomSource;

struct PageContext {
    GameState state; // modProg's shared state
    WordList words; // modProg's word list
    RandomSource& rnd; // what the deals draw from; seeded by the start-up actions
    std::function<std::uint32_t()> tickCount; // milliseconds, wrapping at 2^32
    std::function<std::uint64_t()> clockSeed; // the deal's seed, taken from the clock at start
    M_Function& media; // the sound effects and the music
    ScoreFile scoreFile; // the score file's bytes in the browser's storage
};

namespace page {
// From now on the page's calls act on `context`, which lives as long as the page.
void Attach(PageContext& context);
} // namespace page
