#include "frmAnswer.h"

#include "Layout.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

frmAnswer::frmAnswer(Program& program, QWidget* owner)
    : ui::Form<QDialog>(program, Window::Answers, owner, ui::FlagsOf(Window::Answers))
{
    ui::Build(this, Window::Answers, [&program](const Place& place) { program.Pressed(place); });
    txtAnswer = ui::ControlOf<QPlainTextEdit>(this, { Window::Answers, Control::txtAnswer });
    cmdTitle = ui::ControlOf<QPushButton>(this, { Window::Answers, Control::cmdTitle });

    ui::Adopt(TimerInit, Timer::AnswerInit, this);
    connect(&TimerInit, &QTimer::timeout, this, &frmAnswer::TimerInit_Timer);
}

void frmAnswer::TimerInit_Timer()
{
    program_.TimerFired(Timer::AnswerInit);
}

void frmAnswer::keyPressEvent(QKeyEvent* event)
{
    // Esc and Enter do not close this window; only its button and its close box do.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    ui::Form<QDialog>::keyPressEvent(event);
}
