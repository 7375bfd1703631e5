#pragma once
// The system's own requests to end besides the end of the session, where it has them: the
// POSIX signals. Windows has none for a program with windows; a close from outside comes to
// the window itself.

#include <memory>

namespace ui {

class SystemClose;

class SystemSignals {
public:
    virtual ~SystemSignals() = default; // the signals' default actions come back
};

// Turns the signals into SystemClose::Request(CloseByTaskManager) on the event loop's thread;
// null where the system has no such signals.
std::unique_ptr<SystemSignals> WatchSystemSignals(SystemClose& close);

} // namespace ui
