#pragma once
// The splash window: runs the start-up actions, shows a framed picture for three seconds,
// loads the best scores, opens the title window and hides itself for good.

#include "SystemSignals.h"

#include <QTimer>
#include <QWidget>

struct Context;

class frmInit : public ui::WithCloseBox<QWidget> {
public:
    explicit frmInit(Context& context, QWidget* parent = nullptr);

    QTimer Timer1; // 3000 ms, running from the moment the window is created

    // The hand-over to the title window.
    void Timer1_Timer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();

    Context& context_;
};
