#include "frmInit.h"

#include "Context.h"
#include "Style.h"
#include "WindowFlow.h"

#include <QPainter>
#include <QPixmap>

#include <chrono>

frmInit::frmInit(Context& context, QWidget* parent)
    : ui::WithCloseBox<QWidget>(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , context_(context)
{
    setObjectName(QStringLiteral("frmInit"));
    setFixedSize(ui::Px(1455), ui::Px(1935));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(grey);
    setAutoFillBackground(true);

    Timer1.setInterval(kSplashMs);
    // Qt's default coarse timer may tick up to 5 % early; the player sees every timer here.
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &frmInit::Timer1_Timer);
    Timer1.start();
    Form_Load();
}

void frmInit::Form_Load()
{
    const auto seed
        = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    ui::DesktopFlow(context_, *this)
        ->SplashLoaded({ context_.anotherInstanceRunning, context_.terminate, context_.rnd, seed });
}

void frmInit::Timer1_Timer()
{
    Timer1.stop();
    ui::DesktopFlow(context_, *this)->SplashDone(ui::WarningBoxOver(this));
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
