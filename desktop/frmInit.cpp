#include "frmInit.h"

#include "Style.h"

#include <QPainter>
#include <QPixmap>

frmInit::frmInit(Program& program, QWidget* parent)
    : ui::WithCloseBox<QWidget>(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , program_(program)
{
    setObjectName(QStringLiteral("frmInit"));
    setFixedSize(ui::Px(1455), ui::Px(1935));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(grey);
    setAutoFillBackground(true);

    // Qt's default coarse timer may tick up to 5 % early; the player sees every timer here.
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &frmInit::Timer1_Timer);
}

void frmInit::Timer1_Timer()
{
    program_.TimerFired(Timer::Timer1);
}

void frmInit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    static const QPixmap picture(QStringLiteral(":/images/splash.bmp"));
    painter.drawPixmap(0, 0, picture);
    // Shape1: a one-pixel frame in the window-text colour around the whole window.
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
