#include "SystemSignals.h"

#include "ProgramEnd.h"
#include "ProgramView.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ui {

namespace {

// The write end of the self-pipe of the watcher that is alive, for the signal handler.
std::atomic<int> g_signalPipe { -1 };
constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

extern "C" void OnSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe.load(), &byte, 1);
    errno = saved;
}

// SIGTERM, SIGINT and SIGHUP through a self-pipe, so the handler itself only writes a byte.
class PosixSignals final : public SystemSignals {
public:
    explicit PosixSignals(SystemClose& close)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipe_) != 0)
            return;
        g_signalPipe = pipe_[1];
        notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, &close] {
            char buffer[64];
            while (::read(pipe_[0], buffer, sizeof buffer) > 0) { }
            close.Request(CloseByTaskManager);
        });
        struct sigaction action { };
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : kSignals)
            ::sigaction(sig, &action, nullptr);
    }

    ~PosixSignals() override
    {
        if (pipe_[0] < 0)
            return;
        struct sigaction action { };
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int sig : kSignals)
            ::sigaction(sig, &action, nullptr);
        g_signalPipe = -1;
        notifier_.reset();
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }

    PosixSignals(const PosixSignals&) = delete;
    PosixSignals& operator=(const PosixSignals&) = delete;

private:
    int pipe_[2] = { -1, -1 };
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

std::unique_ptr<SystemSignals> WatchSystemSignals(SystemClose& close)
{
    return std::make_unique<PosixSignals>(close);
}

bool CarryOutPlayersClose(const QByteArray&, void*, qintptr*)
{
    return false; // the window system's close request comes as one event
}

} // namespace ui
