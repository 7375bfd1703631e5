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

    // The controls, made from the window's table (Layout.h).
    QPlainTextEdit* txtAnswer;
    QPushButton* cmdTitle;
    QTimer TimerInit;

    // The event handler, handed to the program; the button's press goes to it as it is.
    void TimerInit_Timer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
