#pragma once
// The best scores that killsave_writer saves: one set for each step, consistent (their sum
// fits, so the check value agrees) and telling which step they belong to.

#include "HighScores.h"

#include <cstdint>

// Each writer starts at a multiple of this, so that every step names the writer that saved it.
inline constexpr std::uint32_t kKillSaveStepsPerWriter = 100'000;
// The last step must still give scores whose sum fits in 32 bits.
inline constexpr std::uint32_t kKillSaveMaxWriters = 20'000;

inline Scores KillSaveScores(std::uint32_t step)
{
    const auto s = static_cast<std::int32_t>(step);
    return { s, 1'000'000 + s % 9973, 2'000'000 - s % 7919 };
}
