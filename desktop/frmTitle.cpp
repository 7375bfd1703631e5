#include "frmTitle.h"

#include "Context.h"
#include "Style.h"
#include "WindowFlow.h"
#include "WindowTexts.h"

#include <QLabel>
#include <QPushButton>

frmTitle::frmTitle(Context& context, QWidget* parent)
    : ui::Form(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , context_(context)
{
    setObjectName(QStringLiteral("frmTitle"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(ui::Px(7590), ui::Px(5385));
    setFont(ui::Mincho(12));

    Shape1 = new ui::Shape(this, ui::TwipsRect(120, 180, 7335, 1755), 0, QColor(0, 0, 192));

    lblTitle = new ui::HeavyLabel(ui::Text(kTitleText), this);
    ui::PlaceLabel(
        lblTitle, ui::TwipsRect(120, 300, 7275, 1455), Qt::AlignHCenter, ui::Mincho(72), false);
    QPalette white = lblTitle->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblTitle->setPalette(white);

    Label1 = ui::MakeLabel(this, ui::TwipsRect(120, 2100, 7275, 375), ui::Text(kChooseStageText),
        Qt::AlignHCenter, ui::Mincho(15.75), false);

    for (int i = 0; i < kStageCount; ++i) {
        const int top = 2580 + 720 * i;
        auto* button = new ui::HeavyButton(this);
        button->setGeometry(ui::TwipsRect(360, top, 1755, 555));
        button->setObjectName(QStringLiteral("cmdLevel%1").arg(i));
        connect(button, &QPushButton::clicked, this,
            [this, i] { cmdLevel_Click(static_cast<std::int16_t>(i)); });
        cmdLevel[static_cast<std::size_t>(i)] = button;
        lblBestScore[static_cast<std::size_t>(i)]
            = ui::MakeLabel(this, ui::TwipsRect(2340, top + 120, 2295, 315),
                ui::Text(kBestScoreHeading), Qt::AlignLeft, font(), true);
        lblWorldScore[static_cast<std::size_t>(i)]
            = ui::MakeLabel(this, ui::TwipsRect(4860, top + 120, 2295, 315),
                ui::Text(kWorldRecordHeading), Qt::AlignLeft, font(), true);
    }
    setTabOrder(cmdLevel[0], cmdLevel[1]);
    setTabOrder(cmdLevel[1], cmdLevel[2]);

    Label2 = ui::MakeLabel(this, ui::TwipsRect(120, 4860, 7275, 375), ui::Text(kCreditText),
        Qt::AlignHCenter, ui::Mincho(15.75), false);

    // Running when the window loads, so that the fill comes about 50 ms after it opens.
    TimerInit.setInterval(kFillDelayMs);
    TimerInit.setTimerType(Qt::PreciseTimer);
    connect(&TimerInit, &QTimer::timeout, this, &frmTitle::TimerInit_Timer);
    Form_Load();
    cmdLevel[0]->setFocus();
}

void frmTitle::Form_Load()
{
    ui::Enable(TimerInit);
}

void frmTitle::TimerInit_Timer()
{
    TimerInit.stop();
    const TitleTexts texts = TitleTextsFor(context_.state);
    setWindowTitle(ui::Text(texts.caption));
    for (std::size_t i = 0; i < cmdLevel.size(); ++i) {
        cmdLevel[i]->setText(ui::Text(texts.stage[i]));
        lblBestScore[i]->setText(ui::Text(texts.best[i]));
        lblWorldScore[i]->setText(ui::Text(texts.record[i]));
    }
}

void frmTitle::cmdLevel_Click(std::int16_t Index)
{
    ui::DesktopFlow(context_, *this)->StageChosen(Index);
}

void frmTitle::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    QueryUnload(Cancel, UnloadMode,
        { [this] { return ui::ConfirmExit(this); }, {}, [this] { context_.terminate(); } });
}
