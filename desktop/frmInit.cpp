#include "frmInit.h"

#include "Layout.h"
#include "Style.h"

#include <QPixmap>

frmInit::frmInit(Program& program, QWidget* parent)
    : ui::WithCloseBox<QWidget>(parent, ui::FlagsOf(Window::Splash))
    , program_(program)
{
    ui::Build(this, Window::Splash, [](const Place&) {});
    if (auto* picture = ui::ControlOf<ui::Picture>(this, { Window::Splash, Control::Picture }))
        picture->setPixmap(QPixmap(QStringLiteral(":/images/splash.bmp")));

    ui::Adopt(Timer1, Timer::Timer1, this);
    connect(&Timer1, &QTimer::timeout, this, &frmInit::Timer1_Timer);
}

void frmInit::Timer1_Timer()
{
    program_.TimerFired(Timer::Timer1);
}
