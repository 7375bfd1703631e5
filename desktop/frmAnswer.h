#pragma once
// The answer window: after a game, the 30 questions in the order asked, each with its reading
// and the kanji that answered it. Modal over the game window.

#include "ProgramEnd.h"

#include <QDialog>
#include <QTimer>

class QPlainTextEdit;
class QPushButton;

class frmAnswer : public ui::Form<QDialog> {
public:
    frmAnswer(Program& program, QWidget* owner);

    QPlainTextEdit* txtAnswer;
    QPushButton* cmdTitle;
    QTimer TimerInit;

    // The event handlers, each handed to the program.
    void TimerInit_Timer();
    void cmdTitle_Click();

    // The control the program names, or null.
    QWidget* ControlAt(Control control, int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
