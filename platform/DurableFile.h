#pragma once
// A file replaced in one step: the new bytes go into a new file beside it, which is flushed to
// the disk and renamed over the old one, so that a crash, a kill or a full disk leaves either
// the old file or the new one, whole. Saves into one folder take turns.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// Writes some of the bytes; the number written, or -1 (with errno set on POSIX).
using WriteCall = std::function<std::ptrdiff_t(const char* data, std::size_t size)>;
// Every write of a new file's bytes goes through here, handed the system's own write. Tests
// put failing writes in its place; empty for the system's write.
using WriteThrough
    = std::function<std::ptrdiff_t(const char* data, std::size_t size, const WriteCall& system)>;

// Writes all of `bytes` through `write` (or straight to `system` when `write` is empty): a
// write that was interrupted (EINTR) is tried again, a failed or empty one ends it. False
// when not all was written. Each system's ReplaceDurably writes its new file with it.
bool WriteWhole(const std::string& bytes, const WriteCall& system, const WriteThrough& write);

// The folder `file` is in: its parent, or the current folder for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

// The name of the new file a save writes beside `file` before renaming it over it. A save cut
// off by a kill leaves this one file behind, which the next save or ClearLeftoverSave clears
// away; no other file of the folder is ever touched.
std::filesystem::path SavingFile(const std::filesystem::path& file);

// Replaces `file` (a plain file, or nothing yet) with `bytes`. A file that exists keeps its
// permissions; one the player made read-only is not replaced. While the new file is written
// and renamed, other saves into the folder wait; where the file system has no locks, the save
// goes ahead alone. False when the old file is still in place.
bool ReplaceDurably(
    const std::filesystem::path& file, const std::string& bytes, const WriteThrough& write = {});

// Clears away the new file of a save into `file` that was killed before it could rename it,
// unless a save is writing it right now.
void ClearLeftoverSave(const std::filesystem::path& file);

} // namespace platform
