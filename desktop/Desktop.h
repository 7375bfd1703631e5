#pragma once
// The desktop's front end: core's program shown in Qt windows. Each window the program opens is
// a fresh one; every click, tick, closed box and close request goes back to the program.

#include "Program.h"

#include <QPointer>

#include <functional>

class QMessageBox;
class QTimer;
class QWidget;
class frmAnswer;
class frmInit;
class frmMain;
class frmTitle;

namespace ui {

class Desktop final : public ProgramView {
public:
    // The program over what main (or a test) gathered from outside; `terminate` ends the
    // process at once when the program ends.
    Desktop(Outside outside, std::function<void()> terminate);
    ~Desktop() override;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Program program;

    void Open(Window window) override;
    void Close(Window window) override;
    void SetVisible(Window window, bool visible) override;
    void SetText(const Place& place, const std::string& text) override;
    void SetEnabled(const Place& place, bool enabled) override;
    void StartTimer(Timer timer, int intervalMs) override;
    void StopTimer(Timer timer) override;
    void ShowBox(const Box& box) override;
    void End() override;

private:
    QWidget* WindowOf(Window window) const;
    QWidget* ControlAt(const Place& place) const;
    QTimer* TimerOf(Timer timer) const;

    std::function<void()> terminate_;
    QPointer<frmInit> splash_;
    QPointer<frmTitle> title_;
    QPointer<frmMain> game_;
    QPointer<frmAnswer> answers_;
};

} // namespace ui
