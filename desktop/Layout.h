#pragma once
// The program's windows made from core's table of them (WindowLayout.h): each window's frame,
// size, font and colours, and its controls, each a widget named as core names it, so that the
// program's places find their widgets by name.

#include "ProgramView.h"

#include <QString>
#include <QWidget>

#include <functional>

class QTimer;

namespace ui {

// The window's frame, title bar boxes and task-bar button.
Qt::WindowFlags FlagsOf(Window window);

// Gives `form` the window's name, size, font, background and caption, and makes its controls
// in the table's order (the later drawn over the earlier), focus order and focus included;
// each button hands its press to `pressed`.
void Build(QWidget* form, Window window, const std::function<void(const Place&)>& pressed);

// A control's widget's name: the control's name, and its index in an array.
QString ObjectName(Window window, Control control, int index);

// The control's widget on `form`, or null where the window has no such control.
QWidget* ControlOf(const QWidget* form, const Place& place);
template<class Widget> Widget* ControlOf(const QWidget* form, const Place& place)
{
    return dynamic_cast<Widget*>(ControlOf(form, place));
}

// Makes the timer one of `form`'s, under its name there, ticking on time: Qt's default coarse
// timer may tick up to 5 % early, and the player sees every timer here (a pass window would
// close a quarter-second before its five seconds are up).
void Adopt(QTimer& timer, Timer which, QWidget* form);
// The timer of `form` under that timer's name, or null.
QTimer* TimerOf(const QWidget* form, Timer timer);

} // namespace ui
