#pragma once
// The best-score file: four lines of signed decimal integers, each ended by CR LF and
// combined by exclusive-or with ScoreMask. Lines 1 to 3 hold the best score of each stage,
// line 4 a check value, their sum wrapped to 32 bits, so that every three scores the program
// can hold make a file it reads back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "GameState.h"

#ifndef KF_SCORE_MASK
#define KF_SCORE_MASK 0x2B6E5C93
#endif
inline constexpr std::int32_t ScoreMask = static_cast<std::int32_t>(KF_SCORE_MASK);

inline constexpr std::int32_t kDefaultBestScore = 10000;

inline constexpr const char* kScoreDamagedText
    = "ハイスコアのデータが壊れています。ハイスコアを初期化します。";
inline constexpr const char* kScoreNotSavedText = "ハイスコアを保存できませんでした。";
inline constexpr const char* kScoreErrorTitle = "エラー";

using Scores = std::array<std::int32_t, kStageCount>;

// What a load or a save has to tell the player: the text of a warning box, titled
// kScoreErrorTitle, that the program shows and waits at; or nothing.
using ScoreWarning = std::optional<std::string>;

// What the file holds when it is read.
struct ScoreFileContents {
    enum class Found { Bytes, Missing, Unreadable };
    Found found = Found::Missing;
    std::string bytes; // the file's first bytes, when found
};

// Where the best scores are kept: the desktop's file (wiring/ScoreFileOnDisk.h), the page's
// storage, or a test's store of its own.
struct ScoreFile {
    // The file's first `limit` bytes at most, or that it is missing or cannot be read.
    std::function<ScoreFileContents(std::size_t limit)> read;
    // Puts `bytes` in place of the file in one step, so that whatever happens either the old
    // or the new file is there, whole. False when the new file could not be put in place.
    std::function<bool(const std::string& bytes)> replace;
    // Clears away what a save cut off by a kill left behind, and nothing else.
    std::function<void()> clearLeftover;
    // Told after a save that put a best of the player's own in place (the page then asks the
    // browser to keep its storage); may be empty.
    std::function<void()> bestKept = {};
};

// The exact bytes of a score file holding these scores.
std::string FormatScoreFile(const Scores& scores);
// The scores of a well-formed file whose check value agrees, or nothing.
std::optional<Scores> ParseScoreFile(std::string_view bytes);

// Whether any stage holds a best other than the default: a best of the player's own.
bool HoldsABest(const Scores& scores);

// Reads the file into state.BestScore. A missing file gives 10000 for every stage and is
// created at once; a damaged or unreadable one gives the same defaults, says so, and is left
// as it is. What a save that was cut off left behind is cleared away.
[[nodiscard]] ScoreWarning LoadHighScores(GameState& state, const ScoreFile& file);

// Replaces the file with the current best scores in one step: either the old or the new file
// is kept, whatever happens. Says so when the new file could not be put in place.
[[nodiscard]] ScoreWarning SaveHighScores(const GameState& state, const ScoreFile& file);
