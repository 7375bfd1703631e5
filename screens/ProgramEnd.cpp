#include "ProgramEnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QSocketNotifier>

#include "Style.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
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
    : QWidget(parent, flags)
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

namespace {

// The write end of the self-pipe of the SystemClose that is alive, for the signal handler.
std::atomic<int> g_signalPipe { -1 };
constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

extern "C" void OnSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe.load(), &byte, 1);
    errno = saved;
}

} // namespace

SystemClose::SystemClose(std::function<void()> terminate)
    : terminate_(std::move(terminate))
{
    // The session manager first asks every program to commit its data; the game has nothing
    // to commit (it saves nothing when it ends), and a logout may still be cancelled. Only
    // when the session really ends does the manager tell the program to die, which Qt passes
    // on as a Quit event to the application.
    qApp->installEventFilter(this);

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipe_) != 0)
        return;
    g_signalPipe = pipe_[1];
    auto* notifier = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[64];
        while (::read(pipe_[0], buffer, sizeof buffer) > 0) { }
        Request(CloseByTaskManager);
    });
    struct sigaction action { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
}

SystemClose::~SystemClose()
{
    if (pipe_[0] < 0)
        return;
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
    g_signalPipe = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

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
