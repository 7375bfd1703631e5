/*
 * Polls on a timer for the application's active modal window and answers each new one once: a
 * message box has its title and text, icon and button texts recorded before a button is clicked,
 * and any other dialog goes to `onDialog`. Polls run only while an event loop turns, such as the
 * box's own.
 */
#include "ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>

ModalWatcher::ModalWatcher(QMessageBox::StandardButton answerWith, int pollMs)
    : answer(answerWith)
{
    timer_.setInterval(pollMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

void ModalWatcher::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == handled_)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        handled_ = box;
        seen.push_back((box->windowTitle() + ": " + box->text()).toStdString());
        icons.push_back(box->icon());
        QString names;
        for (QAbstractButton* b : box->buttons())
            names += (names.isEmpty() ? "" : "/") + b->text();
        buttons.push_back(names.toStdString());
        // The button asked for comes first, then the box's default button, then its first button,
        // so a box is always pressed even when it lacks the asked button.
        QAbstractButton* press = answer != QMessageBox::NoButton ? box->button(answer)
            : box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton())
                                   : nullptr;
        if (press == nullptr)
            press = box->buttons().front();
        // Pressed from the box's own event loop, once this poll has returned.
        QTimer::singleShot(0, press, &QAbstractButton::click);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        if (onDialog && onDialog(dialog))
            handled_ = dialog;
    }
}
