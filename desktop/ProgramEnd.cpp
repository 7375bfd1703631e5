#include "ProgramEnd.h"

#include <QApplication>

namespace ui {

SystemClose::SystemClose(Program& program)
    : program_(program)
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
    program_.EndAsked(static_cast<CloseReason>(reason));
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
