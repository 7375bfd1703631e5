#include "frmMain.h"

#include "Style.h"
#include "WindowSystem.h"

#include <QLabel>
#include <QPushButton>

frmMain::frmMain(Program& program, QWidget* parent)
    : ui::Form<QWidget>(program, Window::Game, parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setFixedSize(ui::Px(7590), ui::Px(5385));

    const QFont big = ui::Mincho(24);
    const QFont small = ui::Mincho(18);
    const QFont huge = ui::Mincho(27.75);
    const auto centre = Qt::AlignHCenter;
    const auto right = Qt::AlignRight;

    lblLevel = ui::MakeLabel(this, ui::TwipsRect(300, 180, 2175, 555), {}, centre, big, true);
    lblShutsudai = ui::MakeLabel(this, ui::TwipsRect(300, 780, 2175, 555), {}, centre, big, true);
    Label1 = ui::MakeLabel(this, ui::TwipsRect(300, 1440, 2175, 375), {}, centre, small, false);
    lblHiScore
        = ui::MakeLabel(this, ui::TwipsRect(300, 1860, 2175, 555), {}, right, big, true, true);
    Label2 = ui::MakeLabel(this, ui::TwipsRect(300, 2520, 2175, 375), {}, centre, small, false);
    lblScore = ui::MakeLabel(this, ui::TwipsRect(300, 2880, 2175, 555), {}, right, big, true, true);
    Label3 = ui::MakeLabel(this, ui::TwipsRect(300, 3540, 2175, 375), {}, centre, small, false);
    lblBonus = ui::MakeLabel(this, ui::TwipsRect(300, 3900, 2175, 555), {}, right, big, true, true);

    cmdPass = new ui::HeavyButton(this);
    cmdPass->setGeometry(ui::TwipsRect(300, 4560, 2175, 675));
    cmdPass->setFont(huge);
    connect(cmdPass, &QPushButton::clicked, this, &frmMain::cmdPass_Click);

    lblYomi
        = ui::MakeLabel(this, ui::TwipsRect(2880, 120, 4455, 615), {}, centre, huge, true, true);
    Shape1 = new ui::Shape(this, ui::TwipsRect(2880, 840, 4455, 4455), 2);

    for (int i = 0; i < kBoardSize; ++i) {
        auto* button = new ui::HeavyButton(this);
        button->setObjectName(QStringLiteral("cmdKanji%1").arg(i));
        button->setGeometry(ui::TwipsRect(
            2940 + 720 * (i % kBoardColumns), 900 + 720 * (i / kBoardColumns), 720, 720));
        button->setFont(huge);
        connect(button, &QPushButton::clicked, this,
            [this, i] { cmdKanji_Click(static_cast<std::int16_t>(i)); });
        cmdKanji[static_cast<std::size_t>(i)] = button;
    }
    // Tab runs over the board row by row, then to the pass button.
    for (std::size_t i = 1; i < cmdKanji.size(); ++i)
        setTabOrder(cmdKanji[i - 1], cmdKanji[i]);
    setTabOrder(cmdKanji.back(), cmdPass);

    // Qt's default coarse timer may tick up to 5 % early: the pass window would close a
    // quarter-second before its five seconds are up.
    for (QTimer* timer : { &TimerInit, &TimerPass, &TimerBonus, &BGM_Check })
        timer->setTimerType(Qt::PreciseTimer);
    connect(&TimerInit, &QTimer::timeout, this, &frmMain::TimerInit_Timer);
    connect(&TimerPass, &QTimer::timeout, this, &frmMain::TimerPass_Timer);
    connect(&TimerBonus, &QTimer::timeout, this, &frmMain::TimerBonus_Timer);
    connect(&BGM_Check, &QTimer::timeout, this, &frmMain::BGM_Check_Timer);

    cmdKanji[0]->setFocus();
}

void frmMain::TimerInit_Timer()
{
    program_.TimerFired(Timer::GameInit);
}
void frmMain::cmdKanji_Click(std::int16_t Index)
{
    program_.Pressed({ Window::Game, Control::cmdKanji, Index });
}
void frmMain::cmdPass_Click()
{
    program_.Pressed({ Window::Game, Control::cmdPass });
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

QWidget* frmMain::ControlAt(Control control, int index)
{
    switch (control) {
    case Control::lblLevel:
        return lblLevel;
    case Control::lblShutsudai:
        return lblShutsudai;
    case Control::Label1:
        return Label1;
    case Control::lblHiScore:
        return lblHiScore;
    case Control::Label2:
        return Label2;
    case Control::lblScore:
        return lblScore;
    case Control::Label3:
        return Label3;
    case Control::lblBonus:
        return lblBonus;
    case Control::cmdPass:
        return cmdPass;
    case Control::lblYomi:
        return lblYomi;
    case Control::cmdKanji:
        return index >= 0 && index < kBoardSize ? cmdKanji[static_cast<std::size_t>(index)]
                                                : nullptr;
    default:
        return nullptr;
    }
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
