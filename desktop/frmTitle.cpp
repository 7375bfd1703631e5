#include "frmTitle.h"

#include "Style.h"

#include <QLabel>
#include <QPushButton>

frmTitle::frmTitle(Program& program, QWidget* parent)
    : ui::Form<QWidget>(program, Window::Title, parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTitle"));
    setFixedSize(ui::Px(7590), ui::Px(5385));
    setFont(ui::Mincho(12));

    Shape1 = new ui::Shape(this, ui::TwipsRect(120, 180, 7335, 1755), 0, QColor(0, 0, 192));

    lblTitle = new ui::HeavyLabel(this);
    ui::PlaceLabel(
        lblTitle, ui::TwipsRect(120, 300, 7275, 1455), Qt::AlignHCenter, ui::Mincho(72), false);
    QPalette white = lblTitle->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblTitle->setPalette(white);

    Label1 = ui::MakeLabel(
        this, ui::TwipsRect(120, 2100, 7275, 375), {}, Qt::AlignHCenter, ui::Mincho(15.75), false);

    // One row a stage, 720 twips apart.
    for (int i = 0; i < kStageCount; ++i) {
        const int top = 2580 + 720 * i;
        auto* button = new ui::HeavyButton(this);
        button->setGeometry(ui::TwipsRect(360, top, 1755, 555));
        button->setObjectName(QStringLiteral("cmdLevel%1").arg(i));
        connect(button, &QPushButton::clicked, this,
            [this, i] { cmdLevel_Click(static_cast<std::int16_t>(i)); });
        cmdLevel[static_cast<std::size_t>(i)] = button;
        lblBestScore[static_cast<std::size_t>(i)] = ui::MakeLabel(
            this, ui::TwipsRect(2340, top + 120, 2295, 315), {}, Qt::AlignLeft, font(), true);
        lblWorldScore[static_cast<std::size_t>(i)] = ui::MakeLabel(
            this, ui::TwipsRect(4860, top + 120, 2295, 315), {}, Qt::AlignLeft, font(), true);
    }
    for (std::size_t i = 1; i < cmdLevel.size(); ++i)
        setTabOrder(cmdLevel[i - 1], cmdLevel[i]);

    Label2 = ui::MakeLabel(
        this, ui::TwipsRect(120, 4860, 7275, 375), {}, Qt::AlignHCenter, ui::Mincho(15.75), false);

    TimerInit.setTimerType(Qt::PreciseTimer);
    connect(&TimerInit, &QTimer::timeout, this, &frmTitle::TimerInit_Timer);
    cmdLevel[0]->setFocus();
}

void frmTitle::TimerInit_Timer()
{
    program_.TimerFired(Timer::TitleInit);
}

void frmTitle::cmdLevel_Click(std::int16_t Index)
{
    program_.Pressed({ Window::Title, Control::cmdLevel, Index });
}

QWidget* frmTitle::ControlAt(Control control, int index)
{
    const auto at = static_cast<std::size_t>(index);
    switch (control) {
    case Control::lblTitle:
        return lblTitle;
    case Control::Label1:
        return Label1;
    case Control::Label2:
        return Label2;
    case Control::cmdLevel:
        return at < cmdLevel.size() ? cmdLevel[at] : nullptr;
    case Control::lblBestScore:
        return at < lblBestScore.size() ? lblBestScore[at] : nullptr;
    case Control::lblWorldScore:
        return at < lblWorldScore.size() ? lblWorldScore[at] : nullptr;
    default:
        return nullptr;
    }
}
