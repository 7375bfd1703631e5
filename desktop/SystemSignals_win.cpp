// Windows asks a program with windows to end by sending a window WM_CLOSE: the task manager's
// "End task" and taskkill do so. The player's own closes (the close box, Alt+F4, the window
// menu, a double click on the window's icon) come as the window command SC_CLOSE, whose
// default handling then sends the window WM_CLOSE; any other WM_CLOSE came from outside, and
// is a request to end, as a signal is on POSIX.
//
// The system sends SC_CLOSE straight to the window for a click on the close box, and Qt
// hands such input messages to the window alone, not to the program's filter: each window
// passes it here (WithCloseBox), and its default handling runs here, so that the WM_CLOSE it
// sends is known for what it is.
#include "SystemSignals.h"

#include "ProgramEnd.h"
#include "ProgramView.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <utility>

#include <windows.h>

namespace ui {

namespace {

// The window whose SC_CLOSE is being carried out and has not yet brought its WM_CLOSE.
HWND g_playersClose = nullptr;

class CloseFromOutside final : public SystemSignals, public QAbstractNativeEventFilter {
public:
    explicit CloseFromOutside(SystemClose& close)
        : close_(close)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CloseFromOutside() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    CloseFromOutside(const CloseFromOutside&) = delete;
    CloseFromOutside& operator=(const CloseFromOutside&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_CLOSE)
            return false;
        if (msg->hwnd == g_playersClose) {
            g_playersClose = nullptr; // one WM_CLOSE only: any later one came from outside
            return false; // Qt makes it the window's close event
        }
        if (result != nullptr) // Qt passes none for a message that came through the queue
            *result = 0;
        close_.Request(CloseByTaskManager);
        return true;
    }

private:
    SystemClose& close_;
};

} // namespace

std::unique_ptr<SystemSignals> WatchSystemSignals(SystemClose& close)
{
    return std::make_unique<CloseFromOutside>(close);
}

bool CarryOutPlayersClose(const QByteArray& eventType, void* message, qintptr* result)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SYSCOMMAND || (msg->wParam & 0xFFF0) != SC_CLOSE)
        return false;
    // The default handling sends WM_CLOSE at once; the close handling it starts may open
    // the exit question, whose own close box comes back here.
    const HWND outer = std::exchange(g_playersClose, msg->hwnd);
    const LRESULT done = DefWindowProcW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    g_playersClose = outer;
    if (result != nullptr)
        *result = done;
    return true;
}

} // namespace ui
