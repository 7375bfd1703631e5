#include "ProgramEnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>

#include "Style.h"
#include "SystemSignals.h"

#include <utility>
#include <vector>

namespace ui {

namespace {
std::vector<Form*>& OpenForms()
{
    static std::vector<Form*> forms;
    return forms;
}
} // namespace

Form::Form(QWidget* parent, Qt::WindowFlags flags)
    : WithCloseBox<QWidget>(parent, flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    OpenForms().push_back(this);
}

Form::~Form()
{
    std::erase(OpenForms(), this);
}

Form* Form::Newest()
{
    return OpenForms().empty() ? nullptr : OpenForms().back();
}

void Form::Unload()
{
    unloading_ = true;
    close();
}

void Form::closeEvent(QCloseEvent* event)
{
    const std::int16_t mode = !unloading_ && event->spontaneous() ? CloseByPlayer : CloseByProgram;
    unloading_ = false;

    std::int16_t cancel = 0;
    Form_QueryUnload(cancel, mode);
    if (cancel != 0)
        event->ignore();
    else
        event->accept();
}

void Form::showEvent(QShowEvent* event)
{
    // Centred when it opens; hiding and showing it again later leaves it where it is.
    if (!event->spontaneous() && !placed_) {
        CentreOnScreen(this);
        placed_ = true;
    }
    QWidget::showEvent(event);
}

SystemClose::SystemClose(std::function<void()> terminate)
    : terminate_(std::move(terminate))
{
    // The session manager first asks every program to commit its data; the game has nothing
    // to commit (it saves nothing when it ends), and a logout may still be cancelled. Only
    // when the session really ends does the manager tell the program to die, which Qt passes
    // on as a Quit event to the application.
    qApp->installEventFilter(this);
    signals_ = WatchSystemSignals(*this);
}

SystemClose::~SystemClose() = default;

void SystemClose::Request(std::int16_t reason)
{
    if (Form* form = Form::Newest()) {
        std::int16_t cancel = 0;
        form->Form_QueryUnload(cancel, reason);
        return;
    }
    terminate_();
}

bool SystemClose::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::Quit) {
        Request(CloseBySession);
        return true;
    }
    return false;
}

} // namespace ui
