#pragma once
// How the program ends. It ends only through the close handling of the title or the game
// window: when the player closes one and says Yes, or when the system closes it. The windows
// are told why they close; the system's requests to end (a signal, the end of the session)
// close the newest window.

#include "ProgramClose.h"
#include "SystemSignals.h"

#include <QObject>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QCloseEvent;
class QShowEvent;

namespace ui {

// A top-level window that is asked before it closes and is told why.
class Form : public WithCloseBox<QWidget> {
public:
    explicit Form(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~Form() override;

    // Closes the window on the program's own behalf.
    void Unload();
    // The newest open window that handles closes, or null.
    static Form* Newest();

    // The close handling, told the CloseReason: `Cancel` set to true keeps the window open.
    virtual void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Opens centred on the screen: these windows have no owner.
    void showEvent(QShowEvent* event) override;

private:
    bool unloading_ = false;
    bool placed_ = false;
};

// Turns the system's requests to end into a close of the newest window: the end of the session
// as reason 2 (Qt passes it on as a Quit event to the application, on every system), and as
// reason 3 SIGTERM, SIGINT and SIGHUP on POSIX (through a self-pipe, so the handler itself
// only writes a byte), or on Windows a close sent from outside (the task manager's "End task",
// taskkill). With no such window open (only the splash is up) the process ends at once. One
// lives in main() for the whole run; a test makes its own.
class SystemClose : public QObject {
public:
    explicit SystemClose(std::function<void()> terminate);
    ~SystemClose() override; // the signals' default actions come back

    // What a signal (CloseByTaskManager) or the end of the session (CloseBySession) does.
    void Request(std::int16_t reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> terminate_;
    std::unique_ptr<SystemSignals> signals_;
};

} // namespace ui
