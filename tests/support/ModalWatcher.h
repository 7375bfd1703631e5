#pragma once
// Answers every modal window that opens while it lives, as a player would: a message box with
// the button asked for (or its default button), any other dialog through `onDialog`. It keeps
// a record of the boxes it answered. The tests and the benchmarks drive the windows with it.

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QDialog;

class ModalWatcher {
public:
    explicit ModalWatcher(
        QMessageBox::StandardButton answer = QMessageBox::NoButton, int pollMs = 5);

    std::vector<std::string> seen; // "title: text" of each box answered
    std::vector<QMessageBox::Icon> icons;
    std::vector<std::string> buttons; // the button texts of each box, joined by "/"
    // Called for a modal dialog that is not a message box, until it returns true (it may wait
    // for the dialog to fill itself in first). It must see to the dialog's closing.
    std::function<bool(QDialog*)> onDialog;
    QMessageBox::StandardButton answer;

private:
    void Poll();

    QTimer timer_;
    // The window last answered. It is watched, not remembered by address: the next box may
    // well be made where the last one was.
    QPointer<QWidget> handled_;
};
