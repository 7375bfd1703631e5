#pragma once
// Where the program finds its media and keeps its best scores, and what its one-copy lock is
// taken on. The build chooses the layout: portable (everything beside the program) or
// installed for every user of the machine (the scores in each player's own data folder).

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

struct ProgramFolders {
    // What GetAppPath answers, ending with one "/": the data names ("data\\bgm.mid") are
    // taken from here.
    std::string appPath;
    std::filesystem::path scoreFile;
    // The score file's folder is the player's own, made (mode 0700) when first needed.
    bool playerFolder = false;
    std::filesystem::path lockTarget;
};

using Getenv = std::function<const char*(const char*)>;

// The portable layout: the media and the score file in data/ beside the program, and one
// running copy per program file.
ProgramFolders PortableFolders(const std::string& programFolder);
// Installed for every user: the media in data/ under `mediaRoot`, the best scores in the
// player's data folder ($XDG_DATA_HOME/kotonohafuda, by default ~/.local/share/kotonohafuda),
// and one running copy per player.
ProgramFolders PlayerFolders(const std::string& mediaRoot, const Getenv& getenv);
// The layout this build was configured with, for the running program.
ProgramFolders InstalledFolders();

} // namespace platform
