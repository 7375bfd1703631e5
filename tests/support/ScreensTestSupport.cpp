// Shared by the widget tests: headless, without a sound device, whatever the environment says.

#include "ScreensTest.h"

#include "M_Function.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

bool SpinUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

SoundLog& Sounds()
{
    static SoundLog log;
    return log;
}

namespace {

std::uint32_t RecordMci(const char* command, char* buffer, unsigned length, void*)
{
    Sounds().mci.emplace_back(command != nullptr ? command : "");
    if (buffer != nullptr && length > 0)
        buffer[0] = '\0';
    return 0;
}

int RecordWav(const char* path, unsigned)
{
    Sounds().wav.emplace_back(path != nullptr ? path : "");
    return 1;
}

} // namespace

void RecordSounds()
{
    Sounds() = {};
    M_Function::SetServices({ &RecordMci, &RecordWav });
}

int main(int argc, char** argv)
{
    // Always headless, also when the build lists the tests.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
