// The one-copy lock and the player's folder on Windows: a named mutex per target, named after
// the system's final name of it, which only "already there" from the system counts against;
// the folder the system knows for the player; and a read that finds the score file busy.

#include "AppDir.h"
#include "DurableFile.h"
#include "Folders.h"
#include "InstanceLock.h"
#include "MutexName_win.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <memory>
#include <utility>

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
    ScratchFolder scratch("kf-lockerror");
    const struct {
        int error;
        bool another;
    } cases[] = { { ERROR_SUCCESS, false }, { ERROR_ALREADY_EXISTS, true },
        { ERROR_ACCESS_DENIED, false }, { ERROR_INVALID_HANDLE, false } };
    for (const auto& c : cases) {
        platform::InstanceLock lock(scratch.path(), [&] { return c.error; });
        EXPECT_EQ(lock.AnotherInstanceRunning(), c.another) << c.error;
    }
}

// Every spelling of one folder is one lock: a short (8.3) name and another case of its letters,
// outside ASCII too, lock what the long name locks. A folder that is not there yet is made.
TEST(InstanceLock, EverySpellingOfOneFolderIsOneLock)
{
    ScratchFolder scratch("kf-spellings");
    const fs::path folder
        = scratch.path() / fs::path(u8"Ärger Über ことのは long name") / "kotonohafuda";
    auto first = std::make_unique<platform::InstanceLock>(folder);
    ASSERT_FALSE(first->AnotherInstanceRunning());
    ASSERT_TRUE(fs::is_directory(folder)) << "the missing folder is made";

    std::wstring shortName(MAX_PATH, L'\0');
    shortName.resize(::GetShortPathNameW(
        folder.c_str(), shortName.data(), static_cast<DWORD>(shortName.size())));
    std::wstring otherCase = folder.wstring();
    const std::size_t at = otherCase.find(L"\u00c4rger \u00dcber");
    ASSERT_NE(at, std::wstring::npos);
    otherCase.replace(at, 10, L"\u00e4RGER \u00fcBER");
    const struct {
        const char* what;
        fs::path spelling;
    } cases[] = { { "short name", shortName }, { "another case", otherCase } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.spelling.empty());
        ASSERT_NE(c.spelling, folder);
        ASSERT_TRUE(fs::is_directory(c.spelling)) << "wine spells it so: " << c.spelling;
        platform::InstanceLock second(c.spelling);
        EXPECT_TRUE(second.AnotherInstanceRunning()) << c.spelling;
        // The same final name is what a linked score file is followed to (wine makes no links).
        EXPECT_EQ(platform::FinalName(c.spelling), platform::FinalName(folder));
    }
}

// A reader that the system keeps out for a moment, while another copy replaces the file, waits
// and reads it; one kept out for good finds the file unreadable after a second's worth of
// waits, never sooner. The waits are the test's own: nothing sleeps.
TEST(ReadFileStart, ABusyFileIsWaitedForNotTakenForUnreadable)
{
    ScratchFolder scratch("kf-busy");
    const fs::path file = scratch.path() / "score.dat";
    std::ofstream(file, std::ios::binary) << "12345\r\n";
    const auto holdAlone = [&] {
        return ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const struct {
        const char* what;
        int letGoAfter; // pauses; 0 never
        platform::FileStart::Found found;
        int pauses;
    } cases[] = {
        { "let go of after three waits", 3, platform::FileStart::Found::Bytes, 3 },
        { "held for good", 0, platform::FileStart::Found::Unreadable, 99 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE holder = holdAlone();
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        int pauses = 0;
        const platform::FileStart start = platform::ReadFileStart(file, 64,
            { .pause =
                    [&] {
                        if (++pauses == c.letGoAfter)
                            ::CloseHandle(std::exchange(holder, INVALID_HANDLE_VALUE));
                    },
                .whileOpen = {} });
        if (holder != INVALID_HANDLE_VALUE)
            ::CloseHandle(holder);
        EXPECT_EQ(start.found, c.found);
        EXPECT_EQ(pauses, c.pauses);
        if (c.found == platform::FileStart::Found::Bytes) {
            EXPECT_EQ(start.bytes, "12345\r\n");
        }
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
