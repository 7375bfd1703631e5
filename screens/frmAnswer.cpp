#include "frmAnswer.h"

#include "AnswerList.h"
#include "Ui.h"
#include "WordList.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The text box breaks lines at LF; the list is written with CR LF.
QString ForTextBox(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace

frmAnswer::frmAnswer(QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAnswer"));
    setWindowTitle(QStringLiteral("問題と正解"));
    setFixedSize(ui::Px(5790), ui::Px(4710));
    setFont(ui::Mincho(15.75));
    setModal(true);

    txtAnswer = new QPlainTextEdit(QStringLiteral("Text1"), this);
    txtAnswer->setGeometry(ui::TwipsRect(180, 240, 5415, 3495));
    txtAnswer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAnswer->setTabChangesFocus(true);

    cmdTitle = new ui::HeavyButton(QStringLiteral("タイトルへ"), this);
    cmdTitle->setGeometry(ui::TwipsRect(1680, 3900, 2475, 675));
    cmdTitle->setAutoDefault(false);
    cmdTitle->setDefault(false);
    connect(cmdTitle, &QPushButton::clicked, this, &frmAnswer::cmdTitle_Click);
    setTabOrder(txtAnswer, cmdTitle);

    TimerInit.setInterval(50);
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
    txtAnswer->setPlainText(ForTextBox(kAnswerListHeading));
    txtAnswer->setPlainText(
        txtAnswer->toPlainText() + ForTextBox(AnswerListEntries(modProg::Words())));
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
    QDialog::keyPressEvent(event);
}
