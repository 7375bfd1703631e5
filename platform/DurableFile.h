#pragma once
// A file replaced in one step: the new bytes go into a new file of their own beside it, which
// is flushed to the disk and renamed over the old one, so that a crash, a kill or a full disk
// leaves either the old file or the new one, whole. Its readers never stand in the way of a
// replacement, and a replacement under way never shows them a part of a file.

#include "SystemHandle.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Writes some of the bytes; the number written, or -1 (with errno set on POSIX).
using WriteCall = std::function<std::ptrdiff_t(const char* data, std::size_t size)>;
// Every write of a new file's bytes goes through here, handed the system's own write.
using WriteThrough
    = std::function<std::ptrdiff_t(const char* data, std::size_t size, const WriteCall& system)>;
// Every lock a save takes goes through here, handed what it locks (the descriptor on POSIX,
// the mutex on Windows) and the system's own lock: 0 when it is taken, or the system's error
// number (errno on POSIX, GetLastError on Windows).
using LockThrough
    = std::function<int(SystemHandle::Value locked, const std::function<int()>& system)>;

// A save waits this long at most for its turn, all tries together. A turn is held for the
// milliseconds of one save: a holder past that is stuck or not ours, and the save goes ahead
// alone rather than hold the game up; its own new file keeps it whole all the same.
inline constexpr std::chrono::milliseconds kSaveTurnWait { 1000 };

// Where tests put failing writes and locks, and their own clock and pauses for the wait for a
// turn; empty members for the system's own.
struct SaveHooks {
    WriteThrough write = {};
    LockThrough lock = {};
    std::function<std::chrono::steady_clock::time_point()> now = {};
    std::function<void(std::chrono::milliseconds)> pause = {};
};

// Writes all of `bytes` through `write` (or straight to `system` when `write` is empty): a
// write that was interrupted (EINTR) is tried again, a failed or empty one ends it. False
// when not all was written.
bool WriteWhole(const std::string& bytes, const WriteCall& system, const WriteThrough& write);

// The folder `file` is in: its parent, or the current folder for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

// The file a save into `file` replaces: `file` itself when it is no link; else the real file a
// link at `file` finally leads to (its relative steps taken from the real folder of each link,
// as the system takes them), or, where that file is missing, its name in the real folder it
// would be in. Nothing when the link leads into a folder that is not there, or round in a
// loop: nothing can be saved through it then.
std::optional<std::filesystem::path> FileBehindLinks(const std::filesystem::path& file);

// Whether `name` is the name of a new file that a save into `file` writes: a dot, the file's
// name, ".kotonohafuda-save", a dash and sixteen hexadecimal digits (or nothing after "-save",
// as saves of earlier versions named it). No player names a file so.
bool IsSavingFileName(const std::filesystem::path& name, const std::filesystem::path& file);

// Replaces `file` (through any link, which stays a link) with `bytes`. The new file has a
// name no other save uses, made afresh, so nothing at any one name can stand in its way and
// two saves never write one file. A file that exists keeps its permissions (on Windows its
// access list); one the player made read-only is not replaced. A link to a missing file is
// saved through where the folder it points into is there, and left as it is where that folder
// is not (the save fails). Saves into one file take turns where the system has the lock for
// it, each waiting kSaveTurnWait at most, and go ahead alone where it has not. False when the
// old file is still in place.
bool ReplaceDurably(
    const std::filesystem::path& file, const std::string& bytes, const SaveHooks& hooks = {});

// Clears away the new files that saves into `file` left when they were killed before they
// could rename them: only files of that pattern, and only those no live save holds. Where the
// system cannot tell whether a save holds one, it is left.
void ClearLeftoverSaves(const std::filesystem::path& file, const SaveHooks& hooks = {});

// What reading a file's beginning found.
struct FileStart {
    enum class Found { Bytes, Missing, Unreadable };
    Found found = Found::Missing;
    std::string bytes; // at most the limit asked for, when found
};

// Where tests stand in for the wait between two attempts to open a file that the system
// refuses while another program replaces it, and step in while the file is open.
struct ReadHooks {
    std::function<void()> pause = {}; // empty: ten milliseconds
    std::function<void()> whileOpen = {};
};

// Reads at most `limit` bytes from the start of `file` (through any link). The file is opened
// so that it can be replaced while it is read. Where the system refuses to open it for a
// moment because it is being replaced (Windows does), the open is tried again for up to a
// second before the file counts as unreadable. Only a plain file is read: a folder, a pipe or
// a device is unreadable, and nothing waits on it.
FileStart ReadFileStart(
    const std::filesystem::path& file, std::size_t limit, const ReadHooks& hooks = {});

} // namespace platform
