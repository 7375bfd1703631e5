#pragma once
// The mark of a running game that the Windows installer and uninstaller look for: a mutex of
// the fixed name "Local\kotonohafuda-running" in the player's session. While it is there they
// change no file of the program, so an upgrade or a removal never leaves a half-replaced
// program. On POSIX there is nothing to mark: the package manager replaces the files of a
// running program safely.

namespace platform {
// Puts the mark up for the rest of the process; the system takes it down when the process
// ends, however it ends.
void MarkRunning();
} // namespace platform
