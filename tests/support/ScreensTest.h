#pragma once
// Helpers for driving the real windows offscreen.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// Answers every modal window that opens while it lives: message boxes with `answer` (or
// with their default button), other dialogs through `onDialog`.
class ModalWatcher {
public:
    explicit ModalWatcher(QMessageBox::StandardButton answer = QMessageBox::NoButton)
        : answer_(answer)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    std::vector<std::string> seen; // "title: text" of each box answered
    std::vector<QMessageBox::Icon> icons;
    std::vector<std::string> buttons; // the button texts of each box, joined by "/"
    std::function<void(QDialog*)> onDialog;
    QMessageBox::StandardButton answer_;

private:
    void Poll()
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
            QAbstractButton* press = answer_ != QMessageBox::NoButton ? box->button(answer_)
                : box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton())
                                       : box->buttons().front();
            if (press == nullptr)
                press = box->buttons().front();
            QTimer::singleShot(0, press, &QAbstractButton::click);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            handled_ = dialog;
            if (onDialog)
                onDialog(dialog);
        }
    }

    QTimer timer_;
    QWidget* handled_ = nullptr;
};

// What the game asked of the sound services while the recorders were in place.
struct SoundLog {
    std::vector<std::string> mci; // MCI command strings, in order
    std::vector<std::string> wav; // WAV files asked for
};
SoundLog& Sounds();
// Puts recorders in place of the real sound services and empties the log.
void RecordSounds();

// Runs the event loop until `done` holds or `ms` pass.
bool SpinUntil(const std::function<bool()>& done, int ms = 5000);

template<class T> T* FindTopLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w); t && !w->testAttribute(Qt::WA_WState_Hidden))
            return t;
    return nullptr;
}
