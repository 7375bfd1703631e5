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

// The real file that the link `file` finally leads to; nothing when `file` is no link, or
// leads to nothing.
std::optional<fs::path> LinkedFile(const fs::path& file);

// True when `file` exists and the player made it read-only.
bool RefusesWriting(const fs::path& file);

// The turn of one save into a file: while it is held, other saves into the file wait, for
// kTurnWaitMs at most. A save takes milliseconds: a turn held far longer is stuck (or held by
// another program), and the waiting save goes ahead alone rather than hold the game up; its
// own new file keeps it whole all the same.
inline constexpr int kTurnWaitMs = 5000;
struct SaveTurn;
struct EndSaveTurn {
    void operator()(SaveTurn* turn) const;
};
using HeldSaveTurn = std::unique_ptr<SaveTurn, EndSaveTurn>;
// Waits for the turn of a save into `file`; nothing where the system has no lock for it.
HeldSaveTurn TakeSaveTurn(const fs::path& file, const LockThrough& lock);

enum class Made { File, NameTaken, Failed };
struct NewFile {
    Made made = Made::Failed;
    SystemHandle handle;
};
// Makes `saving` anew, never through anything already at that name, open for writing, with
// the permissions of `file` where it exists, and marked as the file of a live save.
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
