#pragma once
// The splash window: a framed picture in the middle of the screen for the program's first
// three seconds, hidden for good once the title has come.

#include "Program.h"
#include "SystemSignals.h"

#include <QTimer>
#include <QWidget>

class frmInit : public ui::WithCloseBox<QWidget> {
public:
    explicit frmInit(Program& program, QWidget* parent = nullptr);

    QTimer Timer1;

    // The event handler: the program's hand-over to the title.
    void Timer1_Timer();

private:
    Program& program_;
};
