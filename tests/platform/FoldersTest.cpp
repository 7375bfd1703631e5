// Which layout a portable build takes where it was put: the player's own when it sits in the
// player's programs folder (where the Windows installer puts it), portable anywhere else.

#include "Folders.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char8_t* program;
    bool player;
};

#if defined(_WIN32)
const fs::path kPrograms = u8"C:\\Users\\Ärgerたろう\\AppData\\Local\\Programs";
const Case kCases[] = {
    { u8"C:\\Users\\Ärgerたろう\\AppData\\Local\\Programs\\kotonohafuda", true },
    { u8"c:\\users\\äRGERたろう\\appdata\\local\\PROGRAMS\\Kotonohafuda",
        true }, // without case, outside ASCII too
    { u8"C:/Users/Ärgerたろう/AppData/Local/Programs/kotonohafuda/", true },
    { u8"C:\\Users\\Ärgerたろう\\AppData\\Local\\Programs", true },
    { u8"C:\\Users\\Ärgerたろう\\AppData\\Local\\Programs\\..\\kotonohafuda", false },
    { u8"C:\\Users\\Ärgerたろう\\AppData\\Local\\Programs2\\kotonohafuda", false },
    { u8"C:\\Users\\Ärgerたろう\\AppData\\Local", false },
    { u8"D:\\Users\\Ärgerたろう\\AppData\\Local\\Programs\\kotonohafuda", false },
    { u8"C:\\Users\\じろう\\AppData\\Local\\Programs\\kotonohafuda", false },
    { u8"C:\\ゲーム\\ことのは札", false },
};
#else
const fs::path kPrograms = u8"/home/たろう/.local/programs";
const Case kCases[] = {
    { u8"/home/たろう/.local/programs/kotonohafuda", true },
    { u8"/home/たろう/.local/programs/kotonohafuda/", true },
    { u8"/home/たろう/.local/programs", true },
    { u8"/home/たろう/.local/./programs/x/../kotonohafuda", true },
    { u8"/home/たろう/.local/Programs/kotonohafuda", false }, // names with case
    { u8"/home/たろう/.local/programs/../kotonohafuda", false },
    { u8"/home/たろう/.local/programs2/kotonohafuda", false },
    { u8"/home/たろう/.local", false },
    { u8"/home/じろう/.local/programs/kotonohafuda", false },
    { u8"/ゲーム/ことのは札", false },
};
#endif

const char* DataHome(const char* name)
{
    return std::string_view(name) == "XDG_DATA_HOME" ? "/home/たろう/.local/share" : nullptr;
}

TEST(Folders, ThePlayersOwnLayoutInsideThePlayersProgramsFolderAndPortableElsewhere)
{
    const fs::path kTrailing = kPrograms / "";
    for (const fs::path& programs : { kPrograms, kTrailing }) {
        for (const Case& c : kCases) {
            const fs::path program(c.program);
            SCOPED_TRACE(programs.string() + " holds " + program.string());
            const platform::ProgramFolders f = platform::FoldersFor(program, programs, DataHome);
            EXPECT_EQ(f.playerFolder, c.player);
            EXPECT_EQ(f.mediaFolder, program) << "the media are always the program's own";
            if (c.player) {
                EXPECT_EQ(f.scoreFile.filename(), "score.dat");
                EXPECT_EQ(f.scoreFile.parent_path(), f.lockTarget) << "one copy per player";
                EXPECT_NE(f.scoreFile, program / "data" / "score.dat");
            } else {
                EXPECT_EQ(f.scoreFile, program / "data" / "score.dat");
            }
        }
    }
}

TEST(Folders, WithoutAnAbsoluteProgramsFolderEveryPlaceIsPortable)
{
    for (const fs::path& programs : { fs::path(), fs::path("Programs") }) {
        for (const Case& c : kCases) {
            const platform::ProgramFolders f
                = platform::FoldersFor(fs::path(c.program), programs, DataHome);
            EXPECT_FALSE(f.playerFolder)
                << programs.string() << " " << fs::path(c.program).string();
        }
    }
    EXPECT_FALSE(platform::FoldersFor("Programs/kotonohafuda", "Programs", DataHome).playerFolder);
}

} // namespace
