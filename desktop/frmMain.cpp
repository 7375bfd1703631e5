#include "frmMain.h"

#include "Context.h"
#include "ProgramFlow.h"
#include "Style.h"
#include "WindowFlow.h"
#include "WindowSystem.h"
#include "WindowTexts.h"
#include "frmAnswer.h"

#include <QLabel>
#include <QPushButton>

using ui::Text;

frmMain::frmMain(Context& context, QWidget* parent)
    : ui::Form(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , context_(context)
    , rules_(std::make_unique<GameRules>(context.state, context.words, context.rnd,
          static_cast<GameView&>(*this), context.tickCount, context.scoreFile,
          ui::WarningBoxOver(this)))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(ui::Px(7590), ui::Px(5385));

    const QFont big = ui::Mincho(24);
    const QFont small = ui::Mincho(18);
    const QFont huge = ui::Mincho(27.75);
    const auto centre = Qt::AlignHCenter;
    const auto right = Qt::AlignRight;

    lblLevel = ui::MakeLabel(this, ui::TwipsRect(300, 180, 2175, 555), {}, centre, big, true);
    lblShutsudai = ui::MakeLabel(this, ui::TwipsRect(300, 780, 2175, 555), {}, centre, big, true);
    Label1 = ui::MakeLabel(
        this, ui::TwipsRect(300, 1440, 2175, 375), Text(kBestScoreLabel), centre, small, false);
    lblHiScore
        = ui::MakeLabel(this, ui::TwipsRect(300, 1860, 2175, 555), {}, right, big, true, true);
    Label2 = ui::MakeLabel(
        this, ui::TwipsRect(300, 2520, 2175, 375), Text(kScoreLabel), centre, small, false);
    lblScore = ui::MakeLabel(this, ui::TwipsRect(300, 2880, 2175, 555), {}, right, big, true, true);
    Label3 = ui::MakeLabel(
        this, ui::TwipsRect(300, 3540, 2175, 375), Text(kGainLabel), centre, small, false);
    lblBonus = ui::MakeLabel(this, ui::TwipsRect(300, 3900, 2175, 555), {}, right, big, true, true);

    cmdPass = new ui::HeavyButton(Text(kPassText), this);
    cmdPass->setGeometry(ui::TwipsRect(300, 4560, 2175, 675));
    cmdPass->setFont(huge);
    connect(cmdPass, &QPushButton::clicked, this, &frmMain::cmdPass_Click);

    lblYomi
        = ui::MakeLabel(this, ui::TwipsRect(2880, 120, 4455, 615), {}, centre, huge, true, true);
    Shape1 = new ui::Shape(this, ui::TwipsRect(2880, 840, 4455, 4455), 2);

    for (int i = 0; i < kBoardSize; ++i) {
        auto* button = new ui::HeavyButton(this);
        button->setObjectName(QStringLiteral("cmdKanji%1").arg(i));
        button->setGeometry(ui::TwipsRect(2940 + 720 * (i % 6), 900 + 720 * (i / 6), 720, 720));
        button->setFont(huge);
        connect(button, &QPushButton::clicked, this,
            [this, i] { cmdKanji_Click(static_cast<std::int16_t>(i)); });
        cmdKanji[static_cast<std::size_t>(i)] = button;
    }
    // Tab runs over the board row by row, then to the pass button.
    for (std::size_t i = 1; i < cmdKanji.size(); ++i)
        setTabOrder(cmdKanji[i - 1], cmdKanji[i]);
    setTabOrder(cmdKanji.back(), cmdPass);

    TimerInit.setInterval(kFillDelayMs);
    TimerPass.setInterval(IntervalOf(GameTimer::Pass));
    TimerBonus.setInterval(IntervalOf(GameTimer::Bonus));
    BGM_Check.setInterval(IntervalOf(GameTimer::BgmCheck));
    // Qt's default coarse timer may tick up to 5 % early: the pass window would close a
    // quarter-second before its five seconds are up.
    for (QTimer* timer : { &TimerInit, &TimerPass, &TimerBonus, &BGM_Check })
        timer->setTimerType(Qt::PreciseTimer);
    connect(&TimerInit, &QTimer::timeout, this, &frmMain::TimerInit_Timer);
    connect(&TimerPass, &QTimer::timeout, this, &frmMain::TimerPass_Timer);
    connect(&TimerBonus, &QTimer::timeout, this, &frmMain::TimerBonus_Timer);
    connect(&BGM_Check, &QTimer::timeout, this, &frmMain::BGM_Check_Timer);

    Form_Load();
    cmdKanji[0]->setFocus();
}

frmMain::~frmMain() = default;

void frmMain::Form_Load()
{
    TimerInit.start();
}

void frmMain::TimerInit_Timer()
{
    TimerInit.stop();
    StartStage();
}

void frmMain::cmdKanji_Click(std::int16_t Index)
{
    rules_->AnswerClicked(Index);
}
void frmMain::cmdPass_Click()
{
    rules_->PassClicked();
}
void frmMain::TimerPass_Timer()
{
    rules_->PassWindowClosed();
}
void frmMain::TimerBonus_Timer()
{
    rules_->ClearBonus();
}
void frmMain::BGM_Check_Timer()
{
    rules_->CheckMusic();
}

void frmMain::StartStage()
{
    rules_->StartStage();
}
void frmMain::ShowQuestion()
{
    rules_->ShowQuestion();
}
void frmMain::NextQuestion()
{
    rules_->NextQuestion();
}

void frmMain::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    rules_->QueryUnload(Cancel, UnloadMode);
}

// ---- what the rules ask of the window ----

QTimer& frmMain::TimerFor(GameTimer timer)
{
    switch (timer) {
    case GameTimer::Pass:
        return TimerPass;
    case GameTimer::Bonus:
        return TimerBonus;
    case GameTimer::BgmCheck:
        break;
    }
    return BGM_Check;
}

QLabel* frmMain::LabelFor(GameText target)
{
    switch (target) {
    case GameText::Level:
        return lblLevel;
    case GameText::Shutsudai:
        return lblShutsudai;
    case GameText::Yomi:
        return lblYomi;
    case GameText::HiScore:
        return lblHiScore;
    case GameText::Score:
        return lblScore;
    case GameText::Bonus:
        return lblBonus;
    case GameText::Caption:
        break;
    }
    return nullptr;
}

// The deal is never seen half done. On Wayland a hidden window is destroyed, and shown again
// it is a new one, placed anew: there the window stays, and paints nothing until the deal is
// done.
void frmMain::HideWindow()
{
    if (ui::OnWayland())
        setUpdatesEnabled(false);
    else
        hide();
}

void frmMain::ShowWindow()
{
    setUpdatesEnabled(true);
    repaint();
    show();
}

void frmMain::SetBoardButton(int index, const std::string& caption)
{
    QPushButton* button = cmdKanji[static_cast<std::size_t>(index)];
    button->setText(Text(caption));
    button->setVisible(true);
    button->setEnabled(true);
}

void frmMain::SetText(GameText target, const std::string& text)
{
    if (QLabel* label = LabelFor(target))
        label->setText(Text(text));
    else
        setWindowTitle(Text(text));
}

void frmMain::SetPassEnabled(bool enabled)
{
    cmdPass->setEnabled(enabled);
}
void frmMain::StartTimer(GameTimer timer)
{
    TimerFor(timer).start();
}
void frmMain::StopTimer(GameTimer timer)
{
    TimerFor(timer).stop();
}

void frmMain::PlaySoundFile(const std::string& file)
{
    M_Function& media = context_.media;
    media.PlaySoundFile(media.GetAppPath() + file, 1);
}

void frmMain::PlayMidi(const std::string& file)
{
    M_Function& media = context_.media;
    media.PlayMidi(file.empty() ? std::string() : media.GetAppPath() + file);
}

void frmMain::CheckMidiLoop()
{
    context_.media.CheckMidiLoop();
}

void frmMain::ShowMessage(const std::string& text, const std::string& title)
{
    ui::MsgBox(this, ui::WithLineBreaks(text), Text(title), QMessageBox::Ok, QMessageBox::NoIcon);
}

void frmMain::ShowAnswerList()
{
    frmAnswer answers(this, context_.words);
    answers.exec();
}

void frmMain::CloseAndShowTitle()
{
    ui::DesktopFlow(context_, *this)->GameDone();
}

bool frmMain::ConfirmExit()
{
    return ui::ConfirmExit(this);
}

void frmMain::Terminate()
{
    context_.terminate();
}
