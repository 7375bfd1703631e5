// Windows asks a program with windows to end by sending a window WM_CLOSE: the task manager's
// "End task" and taskkill do so. The player's own closes (the close box, Alt+F4, the window
// menu) come as the window command SC_CLOSE first, which then sends WM_CLOSE; a WM_CLOSE
// without it came from outside, and is a request to end, as a signal is on POSIX.
#include "SystemSignals.h"

#include "ProgramClose.h"
#include "ProgramEnd.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace ui {

namespace {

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
        if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_CLOSE) {
            playersClose_ = msg->hwnd;
            return false;
        }
        if (msg->message != WM_CLOSE)
            return false;
        if (msg->hwnd == playersClose_) {
            playersClose_ = nullptr;
            return false; // Qt makes it the window's close event
        }
        if (result != nullptr) // Qt passes none for a message that came through the queue
            *result = 0;
        close_.Request(CloseByTaskManager);
        return true;
    }

private:
    SystemClose& close_;
    HWND playersClose_ = nullptr; // the window whose SC_CLOSE is being carried out
};

} // namespace

std::unique_ptr<SystemSignals> WatchSystemSignals(SystemClose& close)
{
    return std::make_unique<CloseFromOutside>(close);
}

} // namespace ui
