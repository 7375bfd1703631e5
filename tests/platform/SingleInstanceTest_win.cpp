// The one-copy lock and the player's folder on Windows: a named mutex per target, which only
// "already there" from the system counts against; the folder the system knows for the player.

#include "AppDir.h"
#include "Folders.h"
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

namespace {

namespace fs = std::filesystem;

TEST(InstanceLock, OneCopyPerTargetOfAnyNameAndTheNextStartsWhenItEnds)
{
    const fs::path targets[] = { platform::ExecutableLockTarget(),
        fs::temp_directory_path() / fs::path(u8"かな 漢字") / "kotonohafuda" };
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        auto first = std::make_unique<platform::InstanceLock>(target);
        ASSERT_FALSE(first->AnotherInstanceRunning());
        auto second = std::make_unique<platform::InstanceLock>(target);
        EXPECT_TRUE(second->AnotherInstanceRunning());
        platform::InstanceLock elsewhere(target / "another");
        EXPECT_FALSE(elsewhere.AnotherInstanceRunning()) << "another target is another lock";
        first.reset();
        second = std::make_unique<platform::InstanceLock>(target);
        EXPECT_FALSE(second->AnotherInstanceRunning()) << "the lock went with its holder";
    }
}

TEST(InstanceLock, OnlyAlreadyThereMeansAnotherCopy)
{
    const struct {
        int error;
        bool another;
    } cases[] = { { ERROR_SUCCESS, false }, { ERROR_ALREADY_EXISTS, true },
        { ERROR_ACCESS_DENIED, false }, { ERROR_INVALID_HANDLE, false } };
    for (const auto& c : cases) {
        platform::InstanceLock lock(
            platform::ExecutableLockTarget() / "errors", [&] { return c.error; });
        EXPECT_EQ(lock.AnotherInstanceRunning(), c.another) << c.error;
    }
}

TEST(Folders, ThePlayersFolderIsTheLocalApplicationData)
{
    const platform::ProgramFolders f = platform::PlayerFolders(u8"C:\\ことのは札", {});
    ASSERT_TRUE(f.scoreFile.is_absolute()) << f.scoreFile.string();
    EXPECT_EQ(f.scoreFile.filename(), "score.dat");
    EXPECT_EQ(f.scoreFile.parent_path().filename(), "kotonohafuda");
    EXPECT_EQ(f.lockTarget, f.scoreFile.parent_path()) << "one copy per player";
    EXPECT_EQ(f.mediaFolder, fs::path(u8"C:\\ことのは札"));

    const platform::ProgramFolders portable = platform::PortableFolders(u8"C:\\遊び場 games");
    EXPECT_EQ(portable.scoreFile, fs::path(u8"C:\\遊び場 games\\data\\score.dat"));
    EXPECT_EQ(portable.lockTarget, platform::ExecutableLockTarget());
}

} // namespace
