#include "frmTitle.h"

#include "Layout.h"

#include <QLabel>
#include <QPushButton>

frmTitle::frmTitle(Program& program, QWidget* parent)
    : ui::Form<QWidget>(program, Window::Title, parent, ui::FlagsOf(Window::Title))
{
    ui::Build(this, Window::Title, [&program](const Place& place) { program.Pressed(place); });
    const auto at = [this](Control control, int index = 0) {
        return ui::ControlOf(this, { Window::Title, control, index });
    };
    Shape1 = at(Control::Shape1);
    lblTitle = qobject_cast<QLabel*>(at(Control::lblTitle));
    Label1 = qobject_cast<QLabel*>(at(Control::Label1));
    for (int i = 0; i < kStageCount; ++i) {
        const auto row = static_cast<std::size_t>(i);
        cmdLevel[row] = qobject_cast<QPushButton*>(at(Control::cmdLevel, i));
        lblBestScore[row] = qobject_cast<QLabel*>(at(Control::lblBestScore, i));
        lblWorldScore[row] = qobject_cast<QLabel*>(at(Control::lblWorldScore, i));
    }
    Label2 = qobject_cast<QLabel*>(at(Control::Label2));

    ui::Adopt(TimerInit, Timer::TitleInit, this);
    connect(&TimerInit, &QTimer::timeout, this, &frmTitle::TimerInit_Timer);
}

void frmTitle::TimerInit_Timer()
{
    program_.TimerFired(Timer::TitleInit);
}
