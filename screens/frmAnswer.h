#pragma once
// The answer window: after a game, the 30 questions in the order asked, each with its
// reading and the kanji that answered it.

#include <QDialog>
#include <QTimer>

class QPlainTextEdit;
class QPushButton;

class frmAnswer : public QDialog {
public:
    explicit frmAnswer(QWidget* owner);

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
};
