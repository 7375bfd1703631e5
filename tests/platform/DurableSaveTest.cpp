// Saves by whole processes, on the real disk: savers that race into one folder, with the
// system's locks and without them, and a saver killed at a random moment, again and again;
// and what stands at a save's names or reads the file while it is replaced. The file is
// always one whole save.

#include "AppDir.h"
#include "DurableFile.h"
#include "Process.h"
#include "SaveContent.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstddef>
#include <cstring>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

const fs::path kSaver = platform::ExecutableDirectory() / KF_SAVER;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

class DurableSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder named as players name theirs.
        folder = temp.path() / fs::path(u8"ことのは 札");
        fs::create_directory(folder);
        file = folder / "score.dat";
        std::ofstream(file, std::ios::binary) << SaveContent('o', 0);
    }
    // The new files of saves into the file that are in the folder.
    std::vector<fs::path> SavingFiles() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (platform::IsSavingFileName(entry.path().filename(), file))
                found.push_back(entry.path());
        }
        return found;
    }

    ScratchFolder temp { "kf-durable" };
    fs::path folder;
    fs::path file;
};

class RacingSavers : public DurableSave, public ::testing::WithParamInterface<bool> { };

using namespace std::chrono_literals;
using platform::kSaveTurnWait;

// Whose whole save the file is, if it is one: compared so, a failure does not print the bytes.
std::optional<std::pair<char, unsigned>> Whose(const fs::path& file)
{
    return WholeSave(ReadAll(file));
}

std::optional<std::pair<char, unsigned>> Save(char saver, unsigned step)
{
    return std::pair { saver, step };
}

// The time of a save's wait for its turn: a clock that only the save's own pauses move, and a
// step the test takes at each pause.
struct TurnTime {
    std::chrono::steady_clock::time_point now {};
    std::chrono::milliseconds waited { 0 };
    int pauses = 0;
    std::function<void()> onPause = [] {};

    platform::SaveHooks Hooks(platform::LockThrough lock = {})
    {
        return { .write = {},
            .lock = std::move(lock),
            .now = [this] { return now; },
            .pause =
                [this](std::chrono::milliseconds pause) {
                    now += pause;
                    waited += pause;
                    ++pauses;
                    onPause();
                } };
    }
};

// A save into `file`, in a thread of its own, held in its first write, and so holding its
// turn, until it is let go.
class HeldSave {
public:
    explicit HeldSave(const fs::path& file, platform::LockThrough lock = {})
        : thread_([this, file, lock] {
            const auto held
                = [this](const char* data, std::size_t size, const platform::WriteCall& write) {
                      std::unique_lock<std::mutex> hold(mutex_);
                      writing_ = true;
                      changed_.notify_all();
                      changed_.wait(hold, [this] { return letGo_; });
                      return write(data, size);
                  };
            saved_ = platform::ReplaceDurably(
                file, SaveContent('h', 1), { .write = held, .lock = lock, .now = {}, .pause = {} });
            const std::lock_guard<std::mutex> hold(mutex_);
            writing_ = true; // a save that never wrote holds nothing up either
            changed_.notify_all();
        })
    {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [this] { return writing_; });
    }
    ~HeldSave() { Finish(); }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    // Lets the save go on and waits for its end; whether it went through.
    bool Finish()
    {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            letGo_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return saved_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool writing_ = false;
    bool letGo_ = false;
    bool saved_ = false;
    std::thread thread_;
};

// A save waits while another holds the turn, and goes when it is let go: the file ends with
// the bytes of the save that went last.
TEST_F(DurableSave, ASaveWaitsForTheTurnOfAnotherAndGoesAfterIt)
{
    HeldSave holder(file);
    TurnTime time;
    time.onPause = [&] {
        if (time.pauses == 3) {
            EXPECT_TRUE(holder.Finish());
        }
    };
    ASSERT_TRUE(platform::ReplaceDurably(file, SaveContent('w', 1), time.Hooks()));
    EXPECT_TRUE(holder.Finish());
    EXPECT_EQ(time.pauses, 3) << "the save waited until the holder let go, and no longer";
    EXPECT_EQ(Whose(file), Save('w', 1)) << "the waiting save went after the holder";
    EXPECT_EQ(SavingFiles(), std::vector<fs::path> {});
}

// A turn that is never let go holds a save up for kSaveTurnWait at most, all tries together;
// then the save goes ahead alone, whole, and the holder's save after it.
TEST_F(DurableSave, AHolderThatNeverLetsGoHoldsASaveUpASecondAtMost)
{
    ASSERT_EQ(kSaveTurnWait, 1s) << "what docs/scores.md promises";
    // Beyond this the wait has no bound: the holder is let go so that the test ends.
    constexpr auto kOverrun = 3 * kSaveTurnWait;
    constexpr int kOverrunTries = 100'000;
    const struct {
        const char* what;
        std::function<std::unique_ptr<HeldSave>()> hold;
        std::function<platform::LockThrough(bool& holding)> lock;
    } cases[] = {
        { "a save that never ends", [&] { return std::make_unique<HeldSave>(file); },
            [](bool&) { return platform::LockThrough {}; } },
#ifndef _WIN32
        // Each try finds the file it locked renamed away: the next try must not start the
        // wait afresh. (On Windows the turn is the folder's mutex, which no rename moves.)
        { "saves that each rename a new file over it as it is locked", [] { return nullptr; },
            [&](bool& holding) -> platform::LockThrough {
                return [&, renames = 0](auto, const std::function<int()>& system) mutable {
                    if (holding && ++renames < 1'000) {
                        std::ofstream(folder / "other", std::ios::binary) << "renamed over";
                        fs::rename(folder / "other", file);
                    }
                    return system();
                };
            } },
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool holding = true;
        std::unique_ptr<HeldSave> holder = c.hold();
        TurnTime time;
        time.onPause = [&] {
            if ((time.waited > kOverrun || time.pauses > kOverrunTries) && holding) {
                holding = false;
                if (holder)
                    holder->Finish();
            }
        };
        ASSERT_TRUE(
            platform::ReplaceDurably(file, SaveContent('w', 2), time.Hooks(c.lock(holding))));
        EXPECT_TRUE(holding) << "the wait ran past " << kOverrun.count()
                             << " ms, or without pauses";
        EXPECT_EQ(time.waited, kSaveTurnWait) << "it waited its whole bound, and no more";
        holding = false;
        EXPECT_EQ(Whose(file), Save('w', 2)) << "it went ahead alone, whole";
        if (holder) {
            EXPECT_TRUE(holder->Finish());
            EXPECT_EQ(Whose(file), Save('h', 1)) << "and the holder after it";
        }
        EXPECT_EQ(SavingFiles(), std::vector<fs::path> {});
    }
}

// A start-up of another copy clears leftovers while a save makes its new file: at the moment
// the new file is there but not yet marked as a live save's (on POSIX, before its lock), and
// while it is written. The save loses nothing: it draws another name, and goes through.
TEST_F(DurableSave, AClearingStartUpNeverCostsASaveItsNewFile)
{
    const auto clearFromAnotherCopy
        = [&] { std::thread([&] { platform::ClearLeftoverSaves(file); }).join(); };
    bool cleared = false;
    const platform::LockThrough clearBeforeLocking = [&](auto, const std::function<int()>& system) {
        if (!cleared && !SavingFiles().empty()) {
            cleared = true;
            clearFromAnotherCopy();
        }
        return system();
    };
    const auto clearWhileWriting
        = [&](const char* data, std::size_t size, const platform::WriteCall& write) {
              clearFromAnotherCopy();
              return write(data, size);
          };
    ASSERT_TRUE(platform::ReplaceDurably(file, SaveContent('c', 1),
        { .write = clearWhileWriting, .lock = clearBeforeLocking, .now = {}, .pause = {} }));
#ifndef _WIN32
    EXPECT_TRUE(cleared) << "the clearing ran between the new file's making and its lock";
#endif
    EXPECT_EQ(Whose(file), Save('c', 1));
    EXPECT_EQ(SavingFiles(), std::vector<fs::path> {});
}

#ifndef _WIN32
// On NFS the system takes flock for a lock of a byte range, and an exclusive one needs a
// descriptor open for writing. Saves take turns there, and leftovers are cleared, all the
// same.
TEST_F(DurableSave, TurnsAndClearingWorkWhereOnlyAWritableDescriptorLocks)
{
    const platform::LockThrough nfs
        = [](platform::SystemHandle::Value fd, const std::function<int()>& system) {
              const int mode = ::fcntl(static_cast<int>(fd), F_GETFL);
              return mode >= 0 && (mode & O_ACCMODE) == O_RDONLY ? EBADF : system();
          };
    {
        HeldSave holder(file, nfs);
        TurnTime time;
        time.onPause = [&] {
            if (time.pauses == 2) {
                EXPECT_TRUE(holder.Finish());
            }
        };
        ASSERT_TRUE(platform::ReplaceDurably(file, SaveContent('w', 3), time.Hooks(nfs)));
        EXPECT_EQ(time.pauses, 2) << "it waited for the holder";
        EXPECT_EQ(Whose(file), Save('w', 3));
    }
    const fs::path leftover = folder / ".score.dat.kotonohafuda-save-0123456789abcdef";
    std::ofstream(leftover) << "the start of a save that was killed";
    platform::ClearLeftoverSaves(file, { .write = {}, .lock = nfs, .now = {}, .pause = {} });
    EXPECT_FALSE(fs::exists(leftover)) << "the leftover was cleared";
}
#endif

// Where the file system has locks the saves take turns; where it has none (a network home
// without a lock service) each still writes a file of its own, so none spoils another.
TEST_P(RacingSavers, NeverTearTheFileNorKeepAReaderOut)
{
    constexpr int kSaves = 100;
    const bool noLocks = GetParam();
    const auto saver = [&](const char* letter) {
        std::vector<fs::path> args { file, letter, std::to_string(kSaves) };
        if (noLocks)
            args.emplace_back("--no-locks");
        return args;
    };
    Process a(kSaver, saver("A"));
    Process b(kSaver, saver("B"));
    // While they race, every look at the file finds one whole save; the system never keeps
    // the reader out for good (Windows may, for a moment, while the file is replaced).
    int looks = 0;
    while (!a.Ended() || !b.Ended()) {
        const platform::FileStart start = platform::ReadFileStart(file, 2 * kSaveContentBytes);
        ASSERT_EQ(start.found, platform::FileStart::Found::Bytes) << "look " << looks;
        ASSERT_TRUE(WholeSave(start.bytes)) << "look " << looks << " found " << start.bytes.size()
                                            << " bytes: " << start.bytes.substr(0, 16);
        ++looks;
    }
    RecordProperty("looks", looks);
    EXPECT_EQ(a.Wait(), 0) << "every save of A went through";
    EXPECT_EQ(b.Wait(), 0) << "every save of B went through";
    const auto last = WholeSave(ReadAll(file));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->second, static_cast<unsigned>(kSaves)) << "the last save of one of them";
    EXPECT_EQ(SavingFiles(), std::vector<fs::path> {}) << "no new file is left behind";
}

INSTANTIATE_TEST_SUITE_P(Locks, RacingSavers, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& p) {
        return std::string(p.param ? "NoLocks" : "WithLocks");
    });

TEST_F(DurableSave, ASaverKilledAtAnyMomentLeavesTheOldFileOrANewOneWhole)
{
    constexpr int kKills = 40;
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> delayUs(0, 20'000);
    const fs::path marker = temp.path() / "saving";
    int leftBehind = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        fs::remove(marker);
        {
            Process saver(kSaver, { file, "K", "0", marker });
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(fs::exists(marker)) << "saver " << kill << " did not start";
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            saver.Kill();
            EXPECT_EQ(saver.Wait(), -1) << "saver " << kill << " ended before it was killed";
        }
        const std::string bytes = ReadAll(file);
        ASSERT_TRUE(WholeSave(bytes)) << "after kill " << kill << ": " << bytes.size() << " bytes";
        ASSERT_LE(SavingFiles().size(), 1U) << "after kill " << kill;
        leftBehind += static_cast<int>(SavingFiles().size());
        platform::ClearLeftoverSaves(file);
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_EQ(entry.path().filename(), "score.dat") << "nothing else in the folder";
    }
    RecordProperty("kills_mid_write", leftBehind);
}

// Nothing at the name a save of an earlier version wrote, nor at any other one name, keeps a
// save from going through, and the save neither follows it nor takes it away.
TEST_F(DurableSave, NothingAtASavesNameStandsInItsWay)
{
    const fs::path oldName = folder / ".score.dat.kotonohafuda-save";
    const fs::path victim = folder / "victim.txt";
    const struct {
        const char* what;
        std::function<bool()> plant;
    } cases[] = {
        { "a folder", [&] { return fs::create_directory(oldName); } },
#ifndef _WIN32
        { "a pipe", [&] { return ::mkfifo(oldName.c_str(), 0600) == 0; } },
        { "a link to the player's file",
            [&] {
                std::ofstream(victim) << "the player's own";
                fs::create_symlink(victim, oldName);
                return true;
            } },
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.plant());
        const auto planted = fs::symlink_status(oldName).type();
        ASSERT_TRUE(platform::ReplaceDurably(file, "new"));
        EXPECT_EQ(ReadAll(file), "new");
        platform::ClearLeftoverSaves(file);
        EXPECT_EQ(fs::symlink_status(oldName).type(), planted) << "left as it was";
        if (fs::exists(victim)) {
            EXPECT_EQ(ReadAll(victim), "the player's own");
        }
        fs::remove(oldName);
        fs::remove(victim);
    }
}

#ifdef _WIN32
// Whether this Windows renames a file over one that others hold open (Windows 10 1809 and later,
// on NTFS, with its POSIX rules); older ones, and wine, wait for the readers to let go.
bool ReplacesOpenFiles(const fs::path& folder)
{
    const fs::path held = folder / "held";
    const fs::path next = folder / "next";
    std::ofstream(held) << "held";
    std::ofstream(next) << "next";
    const HANDLE reader = ::CreateFileW(held.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE renamed = ::CreateFileW(
        next.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::wstring name = held.wstring();
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), name.size() * sizeof(wchar_t));
    const bool done
        = ::SetFileInformationByHandle(renamed, static_cast<FILE_INFO_BY_HANDLE_CLASS>(22), info,
              static_cast<DWORD>(buffer.size()))
        != FALSE;
    ::CloseHandle(renamed);
    ::CloseHandle(reader);
    fs::remove(held);
    fs::remove(next);
    return done;
}
#endif

#ifdef _WIN32
// The access list of `file` in the system's own words ("D:P(A;;FA;;;S-1-5-...)..."); empty
// when it cannot be read.
std::wstring AccessListOf(const fs::path& file)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
            nullptr, nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return {};
    LPWSTR text = nullptr;
    std::wstring list;
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        list = text;
        ::LocalFree(text);
    }
    ::LocalFree(descriptor);
    return list;
}

bool SetAccessList(const fs::path& file, const std::wstring& list)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            list.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    const bool set = ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)
        && ::GetSecurityDescriptorControl(descriptor, &control, &revision)
        && ::SetNamedSecurityInfoW(const_cast<wchar_t*>(file.c_str()), SE_FILE_OBJECT,
               DACL_SECURITY_INFORMATION
                   | ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                                         : UNPROTECTED_DACL_SECURITY_INFORMATION),
               nullptr, nullptr, dacl, nullptr)
            == ERROR_SUCCESS;
    ::LocalFree(descriptor);
    return set;
}

// The SID of the user the test runs as, in its text form.
std::wstring OwnSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    std::vector<std::byte> buffer(256);
    DWORD size = 0;
    std::wstring sid;
    LPWSTR text = nullptr;
    if (::GetTokenInformation(
            token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size)
        && ::ConvertSidToStringSidW(
            reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        sid = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return sid;
}

// An access list the player set on the score file is the new file's too: the file shared
// with every account of the machine, once as a list of its own alone (protected) and once
// added to what the folder gives. (Wine keeps of a list only what the file's Unix mode holds:
// there the lists are mode 0777 and read back as "everyone: all", where a new file is 0644.)
TEST_F(DurableSave, TheNewFileKeepsTheOldFilesAccessList)
{
    const std::wstring me = OwnSid();
    ASSERT_FALSE(me.empty());
    const fs::path fresh = temp.path() / "fresh";
    std::ofstream(fresh) << "a new file in another folder";
    const std::wstring lists[] = {
        L"D:P(A;;FA;;;SY)(A;;FA;;;" + me + L")(A;;FA;;;WD)",
        L"D:(A;;FA;;;WD)",
    };
    unsigned step = 0;
    for (const std::wstring& list : lists) {
        SCOPED_TRACE(fs::path(list).string());
        ASSERT_TRUE(SetAccessList(file, list));
        const std::wstring before = AccessListOf(file);
        ASSERT_FALSE(before.empty());
        ASSERT_NE(fs::path(before).string(), fs::path(AccessListOf(fresh)).string())
            << "a list that a new file in the folder does not get by itself";
        ASSERT_TRUE(platform::ReplaceDurably(file, SaveContent('a', ++step)));
        EXPECT_EQ(Whose(file), Save('a', step));
        EXPECT_EQ(fs::path(AccessListOf(file)).string(), fs::path(before).string());
    }
}
#endif

// A reader in the middle of its read does not stand in the way of a replacement: it reads the
// old file whole, and the new one is in place at once.
TEST_F(DurableSave, AReaderNeverStandsInTheWayOfAReplacement)
{
#ifdef _WIN32
    if (!ReplacesOpenFiles(temp.path()))
        GTEST_SKIP() << "this Windows cannot rename over a file that is open; a save waits "
                        "for its readers instead";
#endif
    bool replaced = false;
    const platform::FileStart start = platform::ReadFileStart(file, 2 * kSaveContentBytes,
        { .pause = {},
            .whileOpen = [&] { replaced = platform::ReplaceDurably(file, SaveContent('n', 1)); } });
    EXPECT_TRUE(replaced);
    ASSERT_EQ(start.found, platform::FileStart::Found::Bytes);
    EXPECT_EQ(start.bytes, SaveContent('o', 0)) << "the old file, whole";
    EXPECT_EQ(ReadAll(file), SaveContent('n', 1));
}

} // namespace
