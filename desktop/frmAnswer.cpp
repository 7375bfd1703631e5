#include "frmAnswer.h"

#include "AnswerList.h"
#include "ProgramFlow.h"
#include "Style.h"
#include "WindowTexts.h"
#include "WordList.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

frmAnswer::frmAnswer(QWidget* owner, const WordList& words)
    : ui::WithCloseBox<QDialog>(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , words_(words)
{
    setObjectName(QStringLiteral("frmAnswer"));
    setWindowTitle(ui::Text(kAnswerListTitle));
    setFixedSize(ui::Px(5790), ui::Px(4710));
    setFont(ui::Mincho(15.75));
    setModal(true);

    txtAnswer = new QPlainTextEdit(QStringLiteral("Text1"), this);
    txtAnswer->setGeometry(ui::TwipsRect(180, 240, 5415, 3495));
    txtAnswer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAnswer->setTabChangesFocus(true);
    ui::KeepBold(txtAnswer);

    cmdTitle = new ui::HeavyButton(ui::Text(kToTitleText), this);
    cmdTitle->setGeometry(ui::TwipsRect(1680, 3900, 2475, 675));
    cmdTitle->setAutoDefault(false);
    cmdTitle->setDefault(false);
    connect(cmdTitle, &QPushButton::clicked, this, &frmAnswer::cmdTitle_Click);
    setTabOrder(txtAnswer, cmdTitle);

    TimerInit.setInterval(kFillDelayMs);
    TimerInit.setTimerType(Qt::PreciseTimer);
    connect(&TimerInit, &QTimer::timeout, this, &frmAnswer::TimerInit_Timer);
    Form_Load();
    txtAnswer->setFocus();
}

void frmAnswer::Form_Load()
{
    TimerInit.start();
}

void frmAnswer::TimerInit_Timer()
{
    TimerInit.stop();
    // The text box holds LF where the list has CR LF: a text box has one kind of line break.
    txtAnswer->setPlainText(ui::WithLineBreaks(kAnswerListHeading));
    txtAnswer->setPlainText(
        txtAnswer->toPlainText() + ui::WithLineBreaks(AnswerListEntries(words_)));
}

void frmAnswer::cmdTitle_Click()
{
    close();
}

void frmAnswer::keyPressEvent(QKeyEvent* event)
{
    // Esc and Enter do not close this window; only its button and its close box do.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    ui::WithCloseBox<QDialog>::keyPressEvent(event);
}
