#pragma once
// The system's own requests to end besides the end of the session: the POSIX signals, and on
// Windows a close sent to a window from outside (the task manager's "End task", taskkill).

#include <memory>

namespace ui {

class SystemClose;

class SystemSignals {
public:
    virtual ~SystemSignals() = default; // the signals' default actions come back
};

// Turns them into SystemClose::Request(CloseByTaskManager) on the event loop's thread.
std::unique_ptr<SystemSignals> WatchSystemSignals(SystemClose& close);

} // namespace ui
