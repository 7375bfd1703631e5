#include "frmAnswer.h"

#include "Style.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

frmAnswer::frmAnswer(Program& program, QWidget* owner)
    : ui::Form<QDialog>(program, Window::Answers, owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAnswer"));
    setFixedSize(ui::Px(5790), ui::Px(4710));
    setFont(ui::Mincho(15.75));
    // Modal, as a window the program waits at; nothing waits here.
    setWindowModality(Qt::ApplicationModal);

    txtAnswer = new QPlainTextEdit(this);
    txtAnswer->setGeometry(ui::TwipsRect(180, 240, 5415, 3495));
    txtAnswer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAnswer->setTabChangesFocus(true);
    ui::KeepBold(txtAnswer);

    cmdTitle = new ui::HeavyButton(this);
    cmdTitle->setGeometry(ui::TwipsRect(1680, 3900, 2475, 675));
    cmdTitle->setAutoDefault(false);
    cmdTitle->setDefault(false);
    connect(cmdTitle, &QPushButton::clicked, this, &frmAnswer::cmdTitle_Click);
    setTabOrder(txtAnswer, cmdTitle);

    TimerInit.setTimerType(Qt::PreciseTimer);
    connect(&TimerInit, &QTimer::timeout, this, &frmAnswer::TimerInit_Timer);
    txtAnswer->setFocus();
}

void frmAnswer::TimerInit_Timer()
{
    program_.TimerFired(Timer::AnswerInit);
}

void frmAnswer::cmdTitle_Click()
{
    program_.Pressed({ Window::Answers, Control::cmdTitle });
}

QWidget* frmAnswer::ControlAt(Control control, int)
{
    switch (control) {
    case Control::txtAnswer:
        return txtAnswer;
    case Control::cmdTitle:
        return cmdTitle;
    default:
        return nullptr;
    }
}

void frmAnswer::keyPressEvent(QKeyEvent* event)
{
    // Esc and Enter do not close this window; only its button and its close box do.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    ui::Form<QDialog>::keyPressEvent(event);
}
