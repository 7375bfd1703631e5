#include "frmMain.h"

#include "Layout.h"
#include "WindowSystem.h"

#include <QLabel>
#include <QPushButton>

frmMain::frmMain(Program& program, QWidget* parent)
    : ui::Form<QWidget>(program, Window::Game, parent, ui::FlagsOf(Window::Game))
{
    ui::Build(this, Window::Game, [&program](const Place& place) { program.Pressed(place); });
    const auto at = [this](Control control, int index = 0) {
        return ui::ControlOf(this, { Window::Game, control, index });
    };
    const auto label = [&at](Control control) { return qobject_cast<QLabel*>(at(control)); };
    lblLevel = label(Control::lblLevel);
    lblShutsudai = label(Control::lblShutsudai);
    Label1 = label(Control::Label1);
    lblHiScore = label(Control::lblHiScore);
    Label2 = label(Control::Label2);
    lblScore = label(Control::lblScore);
    Label3 = label(Control::Label3);
    lblBonus = label(Control::lblBonus);
    cmdPass = qobject_cast<QPushButton*>(at(Control::cmdPass));
    lblYomi = label(Control::lblYomi);
    Shape1 = at(Control::Shape1);
    for (int i = 0; i < kBoardSize; ++i)
        cmdKanji[static_cast<std::size_t>(i)]
            = qobject_cast<QPushButton*>(at(Control::cmdKanji, i));

    ui::Adopt(TimerInit, Timer::GameInit, this);
    ui::Adopt(TimerPass, Timer::TimerPass, this);
    ui::Adopt(TimerBonus, Timer::TimerBonus, this);
    ui::Adopt(BGM_Check, Timer::BGM_Check, this);
    connect(&TimerInit, &QTimer::timeout, this, &frmMain::TimerInit_Timer);
    connect(&TimerPass, &QTimer::timeout, this, &frmMain::TimerPass_Timer);
    connect(&TimerBonus, &QTimer::timeout, this, &frmMain::TimerBonus_Timer);
    connect(&BGM_Check, &QTimer::timeout, this, &frmMain::BGM_Check_Timer);
}

void frmMain::TimerInit_Timer()
{
    program_.TimerFired(Timer::GameInit);
}
void frmMain::TimerPass_Timer()
{
    program_.TimerFired(Timer::TimerPass);
}
void frmMain::TimerBonus_Timer()
{
    program_.TimerFired(Timer::TimerBonus);
}
void frmMain::BGM_Check_Timer()
{
    program_.TimerFired(Timer::BGM_Check);
}

// On Wayland a hidden window is destroyed, and shown again it is a new one, placed anew: there
// the window stays, and paints nothing until the deal is done.
void frmMain::SetDealt(bool dealt)
{
    if (!dealt) {
        if (ui::OnWayland())
            setUpdatesEnabled(false);
        else
            hide();
        return;
    }
    setUpdatesEnabled(true);
    repaint();
    show();
}
