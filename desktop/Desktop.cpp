#include "Desktop.h"

#include "Layout.h"
#include "Style.h"
#include "frmAnswer.h"
#include "frmInit.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <utility>

namespace ui {

Desktop::Desktop(Outside outside, std::function<void()> terminate)
    : program(*this, std::move(outside))
    , terminate_(std::move(terminate))
{ }

Desktop::~Desktop() = default;

void Desktop::Open(Window window)
{
    QWidget* opened = nullptr;
    switch (window) {
    case Window::Splash:
        opened = new frmInit(program);
        CentreOnScreen(opened);
        break;
    case Window::Title:
        opened = new frmTitle(program);
        break;
    case Window::Game:
        opened = new frmMain(program);
        break;
    case Window::Answers:
        opened = new frmAnswer(program, WindowOf(Window::Game));
        break;
    }
    windows_.at(static_cast<std::size_t>(window)) = opened;
    opened->show();
}

void Desktop::Close(Window window)
{
    QWidget* open = WindowOf(window);
    if (auto* form = dynamic_cast<Unloadable*>(open))
        form->Unload();
    else if (open != nullptr)
        open->hide(); // the splash, hidden for good: it stays until the process ends
}

void Desktop::SetVisible(Window window, bool visible)
{
    QWidget* shown = WindowOf(window);
    if (auto* game = dynamic_cast<frmMain*>(shown))
        game->SetDealt(visible);
    else if (shown != nullptr)
        shown->setVisible(visible);
}

void Desktop::SetText(const Place& place, const std::string& text)
{
    if (place.control == Control::Caption) {
        if (QWidget* window = WindowOf(place.window))
            window->setWindowTitle(Text(text));
        return;
    }
    QWidget* control = ControlOf(WindowOf(place.window), place);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(Text(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(Text(text));
    else if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        box->setPlainText(Text(text));
}

void Desktop::SetEnabled(const Place& place, bool enabled)
{
    if (QWidget* control = ControlOf(WindowOf(place.window), place))
        control->setEnabled(enabled);
}

void Desktop::StartTimer(Timer timer, int intervalMs)
{
    if (QTimer* running = TimerOf(WindowOf(WindowOfTimer(timer)), timer)) {
        running->setInterval(intervalMs);
        running->start();
    }
}

void Desktop::StopTimer(Timer timer)
{
    if (QTimer* running = TimerOf(WindowOf(WindowOfTimer(timer)), timer))
        running->stop();
}

void Desktop::ShowBox(const Box& box)
{
    ShowMessageBox(
        WindowOf(box.over), box, [this](BoxAnswer answer) { program.BoxClosed(answer); });
}

void Desktop::End()
{
    terminate_();
}

QWidget* Desktop::WindowOf(Window window) const
{
    return windows_.at(static_cast<std::size_t>(window));
}

} // namespace ui
