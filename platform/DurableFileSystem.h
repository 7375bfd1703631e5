#pragma once
// What each system gives the durable save and its reader: the few calls that differ, over the
// system's handles (DurableFile_posix.cpp, DurableFile_win.cpp). The flow that joins them is
// one for both, in DurableFile.cpp.

#include "DurableFile.h"
#include "SystemHandle.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform::durable {

namespace fs = std::filesystem;

// Whether `path` is itself a link (on Windows any reparse point), not what it leads to.
bool IsLink(const fs::path& path);

// What the link at `path` says, as it was made (relative or not); nothing when `path` is no
// link, or what it says cannot be read.
std::optional<fs::path> LinkTarget(const fs::path& path);

// The system's own name of `existing`, a file or folder that is there, every link on the way
// followed; nothing when it is not there.
std::optional<fs::path> RealName(const fs::path& existing);

// True when `file` exists and the player made it read-only.
bool RefusesWriting(const fs::path& file);

// The turn of one save into a file: while it is held, other saves into the file wait (the
// shared flow bounds the wait).
struct SaveTurn;
struct EndSaveTurn {
    void operator()(SaveTurn* turn) const;
};
using HeldSaveTurn = std::unique_ptr<SaveTurn, EndSaveTurn>;
struct TurnTaken {
    HeldSaveTurn turn; // held, or nothing
    bool busy = false; // another save holds it: worth trying again
};
// Tries once, without waiting, to take the turn of a save into `file`. Neither held nor busy
// where the system has no lock for it, or no file to take turns on yet.
TurnTaken TryTakeSaveTurn(const fs::path& file, const LockThrough& lock);

enum class Made { File, NameTaken, Failed };
struct NewFile {
    Made made = Made::Failed;
    SystemHandle handle;
};
// Makes `saving` anew, never through anything already at that name, open for writing, with
// the permissions of `file` where it exists (on Windows its access list), and marked as the
// file of a live save.
NewFile MakeNewFile(const fs::path& saving, const fs::path& file, const LockThrough& lock);
WriteCall WriterTo(const SystemHandle& file);
bool Flush(const SystemHandle& file);
// Renames the new file `saving`, open as `handle`, over `file`. The handle may be closed.
bool MoveOver(SystemHandle& handle, const fs::path& saving, const fs::path& file);
// Takes away the new file of a save that failed.
void Discard(SystemHandle& handle, const fs::path& saving);
// Makes the rename itself last, where the system asks for that.
void SyncFolder(const fs::path& folder);
// Takes away `saving`, the new file of a save into `file`, when it is a plain file and no live
// save holds it; where the system cannot tell, leaves it.
void RemoveUnlessHeld(const fs::path& saving, const fs::path& file, const LockThrough& lock);

enum class Opened { File, Missing, Busy, Unreadable };
struct OpenedFile {
    Opened opened = Opened::Missing;
    SystemHandle handle;
};
// Opens a plain file for reading without waiting on it and without standing in the way of its
// replacement. Busy when the system refuses it for now because it is being replaced.
OpenedFile OpenForReading(const fs::path& file);
// At most `limit` bytes from the file's start; nothing on a read error.
std::optional<std::string> ReadUpTo(const SystemHandle& file, std::size_t limit);

} // namespace platform::durable
