#include "Desktop.h"

#include "Style.h"
#include "frmAnswer.h"
#include "frmInit.h"
#include "frmMain.h"
#include "frmTitle.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>

#include <utility>

namespace ui {

Desktop::Desktop(Outside outside, std::function<void()> terminate)
    : program(*this, std::move(outside))
    , terminate_(std::move(terminate))
{ }

Desktop::~Desktop() = default;

void Desktop::Open(Window window)
{
    switch (window) {
    case Window::Splash:
        splash_ = new frmInit(program);
        CentreOnScreen(splash_);
        splash_->show();
        return;
    case Window::Title:
        title_ = new frmTitle(program);
        title_->show();
        return;
    case Window::Game:
        game_ = new frmMain(program);
        game_->show();
        return;
    case Window::Answers:
        answers_ = new frmAnswer(program, game_);
        answers_->show();
        return;
    }
}

void Desktop::Close(Window window)
{
    switch (window) {
    case Window::Splash:
        // Hidden for good: it stays until the process ends.
        if (splash_)
            splash_->hide();
        return;
    case Window::Title:
        if (title_)
            title_->Unload();
        return;
    case Window::Game:
        if (game_)
            game_->Unload();
        return;
    case Window::Answers:
        if (answers_)
            answers_->Unload();
        return;
    }
}

void Desktop::SetVisible(Window window, bool visible)
{
    if (window == Window::Game && game_)
        game_->SetDealt(visible);
    else if (QWidget* shown = WindowOf(window))
        shown->setVisible(visible);
}

void Desktop::SetText(const Place& place, const std::string& text)
{
    if (place.control == Control::Caption) {
        if (QWidget* window = WindowOf(place.window))
            window->setWindowTitle(Text(text));
        return;
    }
    QWidget* control = ControlAt(place);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(Text(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(Text(text));
    else if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        box->setPlainText(Text(text));
}

void Desktop::SetEnabled(const Place& place, bool enabled)
{
    if (QWidget* control = ControlAt(place))
        control->setEnabled(enabled);
}

void Desktop::StartTimer(Timer timer, int intervalMs)
{
    if (QTimer* running = TimerOf(timer)) {
        running->setInterval(intervalMs);
        running->start();
    }
}

void Desktop::StopTimer(Timer timer)
{
    if (QTimer* running = TimerOf(timer))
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
    switch (window) {
    case Window::Splash:
        return splash_;
    case Window::Title:
        return title_;
    case Window::Game:
        return game_;
    case Window::Answers:
        return answers_;
    }
    return nullptr;
}

QWidget* Desktop::ControlAt(const Place& place) const
{
    switch (place.window) {
    case Window::Title:
        return title_ ? title_->ControlAt(place.control, place.index) : nullptr;
    case Window::Game:
        return game_ ? game_->ControlAt(place.control, place.index) : nullptr;
    case Window::Answers:
        return answers_ ? answers_->ControlAt(place.control, place.index) : nullptr;
    case Window::Splash:
        break;
    }
    return nullptr;
}

QTimer* Desktop::TimerOf(Timer timer) const
{
    switch (timer) {
    case Timer::Timer1:
        return splash_ ? &splash_->Timer1 : nullptr;
    case Timer::TitleInit:
        return title_ ? &title_->TimerInit : nullptr;
    case Timer::GameInit:
        return game_ ? &game_->TimerInit : nullptr;
    case Timer::TimerPass:
        return game_ ? &game_->TimerPass : nullptr;
    case Timer::TimerBonus:
        return game_ ? &game_->TimerBonus : nullptr;
    case Timer::BGM_Check:
        return game_ ? &game_->BGM_Check : nullptr;
    case Timer::AnswerInit:
        return answers_ ? &answers_->TimerInit : nullptr;
    }
    return nullptr;
}

} // namespace ui
