#pragma once
// The answer window: after a game, the 30 questions in the order asked, each with its
// reading and the kanji that answered it.

#include "SystemSignals.h"

#include <QDialog>
#include <QTimer>

class QPlainTextEdit;
class QPushButton;
struct WordList;

class frmAnswer : public ui::WithCloseBox<QDialog> {
public:
    // `words`: the word list and question order of the game just played.
    frmAnswer(QWidget* owner, const WordList& words);

    QPlainTextEdit* txtAnswer;
    QPushButton* cmdTitle;
    QTimer TimerInit; // 50 ms

protected:
    void keyPressEvent(QKeyEvent* event) override;

public:
    // The event handlers.
    void TimerInit_Timer();
    void cmdTitle_Click();

private:
    void Form_Load();

    const WordList& words_;
};
