#pragma once
// The score file on the disk, as core's ScoreFile: what the game decides to read and save, put
// on the platform's durable file.

#include "DurableFile.h"
#include "HighScores.h"

#include <filesystem>

namespace app {

// The best scores kept in `file`, saved with ReplaceDurably. When `playerFolder` is set, the
// folder is the player's own data folder and is made (private to the player, with any missing
// parents) when a save first needs it; otherwise it is installed with the program and never
// made by it. What a save promises (links, permissions, turns, a whole file) is
// ReplaceDurably's.
// An empty `file` is nowhere: nothing is read, and every save fails.
ScoreFile ScoreFileOnDisk(const std::filesystem::path& file, bool playerFolder = false,
    const platform::SaveHooks& hooks = {});

} // namespace app
