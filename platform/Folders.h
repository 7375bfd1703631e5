#pragma once
// Where the program finds its media and keeps its best scores, and what its one-copy lock is
// taken on. The build chooses the layout: portable (everything beside the program) or
// installed for every user of the machine (the scores in each player's own data folder). On
// Windows a portable build that its installer put in place keeps its scores in the player's
// data folder too, and writes nothing beside itself; the same build unzipped anywhere keeps
// them beside itself.

#include <filesystem>
#include <functional>

namespace platform {

struct ProgramFolders {
    // The folder GetAppPath answers: the data names ("data\\bgm.mid") are taken from here.
    std::filesystem::path mediaFolder;
    // Empty when there is nowhere to keep the best scores: every save then fails.
    std::filesystem::path scoreFile;
    // The score file's folder is the player's own, made (private to the player) when first
    // needed.
    bool playerFolder = false;
    // Empty when there is nothing to lock: every copy starts.
    std::filesystem::path lockTarget;
};

using Getenv = std::function<const char*(const char*)>;

// The portable layout: the media and the score file in data/ beside the program, and one
// running copy per program file.
ProgramFolders PortableFolders(const std::filesystem::path& programFolder);
// Installed for every user: the media in data/ under `mediaRoot`, the best scores in the
// player's data folder, and one running copy per player. On POSIX the folder is
// $XDG_DATA_HOME/kotonohafuda, by default ~/.local/share/kotonohafuda; on Windows
// %LOCALAPPDATA%\kotonohafuda. A home that is not an absolute folder gives no folder at all:
// the scores cannot be kept, and nothing is locked.
ProgramFolders PlayerFolders(const std::filesystem::path& mediaRoot, const Getenv& getenv);
// The installer's mark: a file that the Windows installer puts beside the program (it lists
// the files the installer put there) and that the zip does not hold.
inline constexpr const char* kInstalledMark = "installed.txt";

// The layout of a portable build whose program sits in `programFolder`: the player's own
// (PlayerFolders, the media beside the program) when the installer's mark is in that folder,
// portable otherwise, wherever the folder lies. Where the disk cannot say, portable.
ProgramFolders FoldersFor(const std::filesystem::path& programFolder, const Getenv& getenv);
// The layout this build was configured with, for the running program.
ProgramFolders InstalledFolders();

// The folder under which each player's program data goes, or nothing when the player has no
// absolute one. On Windows the environment is read in the system's own wide form, so `getenv`
// goes unused there.
std::filesystem::path PlayerDataHome(const Getenv& getenv);

} // namespace platform
