#pragma once
// The mark of a running game that the Windows installer and uninstaller look for: a mutex of
// the player's session named after the folder the program runs from, "Local\kotonohafuda-
// running-" and the hash of the system's final name of that folder (MutexName_win.h), which
// the installer computes the same way for the folder it changes. While it is there they change
// no file of that folder, so an upgrade or a removal never leaves a half-replaced program; a
// copy running from any other folder (a zip elsewhere) holds nothing up. On POSIX there is
// nothing to mark: the package manager replaces the files of a running program safely.

#include <filesystem>

namespace platform {
// Puts the mark of `programFolder` up for the rest of the process; the system takes it down
// when the process ends, however it ends. A folder that cannot be named is marked by nothing.
void MarkRunning(const std::filesystem::path& programFolder);
} // namespace platform
