#pragma once
// The best-score file: four lines of signed decimal integers, each ended by CR LF and
// combined by exclusive-or with ScoreMask. Lines 1 to 3 hold the best score of each stage,
// line 4 a check value, their 32-bit sum.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

#include "GameState.h"

#ifndef KF_SCORE_MASK
#define KF_SCORE_MASK 0x2B6E5C93
#endif
inline constexpr std::int32_t ScoreMask = static_cast<std::int32_t>(KF_SCORE_MASK);

inline constexpr std::int32_t kDefaultBestScore = 10000;
inline constexpr const char* kScoreFile = "data\\score.dat";

inline constexpr const char* kScoreDamagedText
    = "ハイスコアのデータが壊れています。ハイスコアを初期化します。";
inline constexpr const char* kScoreNotSavedText = "ハイスコアを保存できませんでした。";
inline constexpr const char* kScoreErrorTitle = "エラー";

using Scores = std::array<std::int32_t, kStageCount>;

// Shows a modal message box with a warning icon and an OK button; returns once dismissed.
using WarningBox = std::function<void(const std::string& text, const std::string& title)>;

// Where the best scores are kept, and how they reach the disk.
struct ScoreFile {
    using Write = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

    // A plain path stands for a file in a folder installed with the program.
    ScoreFile(std::filesystem::path file, bool playerFolder = false, Write writer = {})
        : path(std::move(file))
        , makeFolder(playerFolder)
        , write(std::move(writer))
    { }

    std::filesystem::path path;
    // The folder is the player's own data folder, made (mode 0700, with any missing parents)
    // when a save first needs it. Otherwise the folder is installed with the program and never
    // made by it.
    bool makeFolder = false;
    // Every write of the file goes through here; empty for the system's write. Tests put
    // failing writes in its place.
    Write write;
};

// The name of the new file a save writes beside the score file before it renames it over the
// old one. A save cut off by a kill leaves this one file behind, which the next save or the
// next start clears away; no other file of the folder is ever touched.
std::filesystem::path SavingFile(const std::filesystem::path& scoreFile);

// The exact bytes of a score file holding these scores.
std::string FormatScoreFile(const Scores& scores);
// The scores of a well-formed file whose check value agrees, or nothing.
std::optional<Scores> ParseScoreFile(std::string_view bytes);

// Reads the file into state.BestScore. A missing file gives 10000 for every stage and is
// created at once; a damaged or unreadable one gives the same defaults after the warning, and
// is left as it is. The new file of a save that was cut off is cleared away.
void LoadHighScores(GameState& state, const ScoreFile& file, const WarningBox& warn);

// Replaces the file with the current best scores in one step: either the old or the new file
// is on disk, whatever happens. On failure the player is warned and false is returned.
bool SaveHighScores(const GameState& state, const ScoreFile& file, const WarningBox& warn);
