#pragma once
// How the program's windows close and how the program ends. The program decides both: a
// window the player closes only asks it (it may ask the exit question), a window the program
// closes goes; the system's requests to end (a signal, the end of the session) go to the
// program, which ends at once.

#include "Program.h"
#include "Style.h"
#include "SystemSignals.h"

#include <QCloseEvent>
#include <QObject>
#include <QShowEvent>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

// What the program closes: a window of its own (the splash, which is only hidden, is none).
class Unloadable {
public:
    virtual ~Unloadable() = default;
    // Closes the window on the program's behalf.
    virtual void Unload() = 0;
};

// A window of the program: its close box (and the window menu's Close, Alt+F4) asks the
// program, which closes it through Unload() if it will.
template<class Base> class Form : public WithCloseBox<Base>, public Unloadable {
public:
    Form(Program& program, Window window, QWidget* parent, Qt::WindowFlags flags)
        : WithCloseBox<Base>(parent, flags)
        , program_(program)
        , window_(window)
    {
        this->setAttribute(Qt::WA_DeleteOnClose);
    }

    void Unload() override
    {
        unloading_ = true;
        // Within its own close event the window only says yes to it.
        if (!asking_)
            this->close();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!unloading_) {
            asking_ = true;
            program_.CloseAsked(window_);
            asking_ = false;
        }
        if (unloading_)
            event->accept();
        else
            event->ignore();
    }

    // A window without an owner opens centred on the screen; hidden and shown again later, it
    // stays where it is.
    void showEvent(QShowEvent* event) override
    {
        if (!event->spontaneous() && !placed_ && this->parentWidget() == nullptr)
            CentreOnScreen(this);
        placed_ = true;
        Base::showEvent(event);
    }

    Program& program_;

private:
    Window window_;
    bool unloading_ = false;
    bool asking_ = false;
    bool placed_ = false;
};

// Turns the system's requests to end into the program's end: the end of the session as reason
// 2 (Qt passes it on as a Quit event to the application, on every system), and as reason 3
// SIGTERM, SIGINT and SIGHUP on POSIX (through a self-pipe, so the handler itself only writes a
// byte), or on Windows a close sent from outside (the task manager's "End task", taskkill). One
// lives in main() for the whole run; a test makes its own.
class SystemClose : public QObject {
public:
    explicit SystemClose(Program& program);
    ~SystemClose() override; // the signals' default actions come back

    // What a signal (CloseByTaskManager) or the end of the session (CloseBySession) does.
    void Request(std::int16_t reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Program& program_;
    std::unique_ptr<SystemSignals> signals_;
};

} // namespace ui
