#pragma once
// The system's own requests to end besides the end of the session: the POSIX signals, and on
// Windows a close sent to a window from outside (the task manager's "End task", taskkill).
// And the player's own close of a window, which on Windows must be told from those.

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace ui {

class SystemClose;

class SystemSignals {
public:
    virtual ~SystemSignals() = default; // the signals' default actions come back
};

// Turns them into SystemClose::Request(CloseByTaskManager) on the event loop's thread.
std::unique_ptr<SystemSignals> WatchSystemSignals(SystemClose& close);

// Carries out a window's own command to close (its close box, the Close of its window menu,
// Alt+F4, a double click on its icon), so that the close it brings reaches the window as the
// player's; false for any other message. On Windows the system may send this command straight
// to the window, past the program's filter of messages: the window hands it on from its own
// native events. Elsewhere a close request is one message already.
bool CarryOutPlayersClose(const QByteArray& eventType, void* message, qintptr* result);

// A top-level window of the program, whose close box closes it as the player's close.
template<class Window> class WithCloseBox : public Window {
public:
    using Window::Window;

protected:
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override
    {
        return CarryOutPlayersClose(eventType, message, result)
            || Window::nativeEvent(eventType, message, result);
    }
};

} // namespace ui
