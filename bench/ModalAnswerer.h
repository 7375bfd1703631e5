#pragma once
// Answers the modal windows of the game while the benchmarks drive it: each message box with
// its default button, the answer list with its "タイトルへ" button once the list is filled in.

#include "frmAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

class ModalAnswerer {
public:
    ModalAnswerer()
    {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    void Stop() { timer_.stop(); }

    int answered = 0;

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == handled_)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            handled_ = box;
            QAbstractButton* press = box->defaultButton() != nullptr
                ? static_cast<QAbstractButton*>(box->defaultButton())
                : box->buttons().front();
            Press(press);
        } else if (auto* answers = dynamic_cast<frmAnswer*>(modal)) {
            if (answers->TimerInit.isActive())
                return; // the list is filled in on its first tick
            handled_ = answers;
            Press(answers->cmdTitle);
        }
    }

    // Clicks the button from the event loop of the window, then forgets the window: the next
    // one may well be made at the same address.
    void Press(QAbstractButton* button)
    {
        ++answered;
        QTimer::singleShot(0, button, [this, button] {
            button->click();
            handled_ = nullptr;
        });
    }

    QTimer timer_;
    QWidget* handled_ = nullptr;
};
