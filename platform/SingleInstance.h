#pragma once

namespace platform {
// True when another copy of this program (the same executable file) is running. The first
// call takes a lock that the system drops when the process ends, however it ends, so a copy
// that crashed or was killed never blocks the next start.
bool AnotherInstanceRunning();
} // namespace platform
