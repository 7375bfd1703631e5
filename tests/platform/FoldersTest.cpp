// Which layout a portable build takes where it was put: the player's own where the installer
// left its mark beside the program, portable anywhere else, the player's programs folder
// (where the Windows installer puts it, and where a player may unzip it too) included.

#include "Folders.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

const char* DataHome(const char* name)
{
    return std::string_view(name) == "XDG_DATA_HOME" ? "/home/たろう/.local/share" : nullptr;
}

// A folder of the test's own inside `parent`, removed with everything in it.
struct FolderIn {
    explicit FolderIn(const fs::path& parent, const std::string& name)
        : path(parent / fs::path(u8"ことのは札 ").concat(name))
    {
        fs::create_directories(path);
    }
    ~FolderIn()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

TEST(Folders, ThePlayersOwnLayoutOnlyWhereTheInstallerLeftItsMark)
{
    ScratchFolder scratch("kf-folders");
    std::vector<fs::path> parents { scratch.path() };
#if defined(_WIN32)
    // Where the installer puts the program, and where a player may unzip it too.
    const fs::path programs
        = platform::PlayerFolders({}, DataHome).scoreFile.parent_path().parent_path() / "Programs";
    ASSERT_TRUE(programs.is_absolute()) << programs.string();
    parents.push_back(programs);
    const std::string own = std::to_string(::GetCurrentProcessId());
#else
    const std::string own = "test";
#endif
    for (const fs::path& parent : parents) {
        for (const bool marked : { false, true }) {
            const FolderIn program(parent, own + (marked ? " installed" : " unzipped"));
            if (marked)
                std::ofstream(program.path / platform::kInstalledMark) << "kotonohafuda.exe\r\n";
            SCOPED_TRACE(program.path.string());
            const platform::ProgramFolders f = platform::FoldersFor(program.path, DataHome);
            EXPECT_EQ(f.playerFolder, marked);
            EXPECT_EQ(f.mediaFolder, program.path) << "the media are always the program's own";
            if (marked) {
                EXPECT_EQ(f.scoreFile.filename(), "score.dat");
                EXPECT_EQ(f.scoreFile.parent_path(), f.lockTarget) << "one copy per player";
                EXPECT_NE(f.scoreFile, program.path / "data" / "score.dat");
            } else {
                EXPECT_EQ(f.scoreFile, program.path / "data" / "score.dat")
                    << "the zip keeps its scores beside itself";
            }
        }
    }
}

} // namespace
