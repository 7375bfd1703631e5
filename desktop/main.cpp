// ことのは札 on the desktop: core's program in Qt windows. Here the outside world is gathered
// once and handed to the program: the folders, the lock, the sound, the clock, the random
// generator and the end of the process; and the mark of a running game that the Windows
// installer looks for.

#include "AppDir.h"
#include "Desktop.h"
#include "Folders.h"
#include "InstanceLock.h"
#include "M_Function.h"
#include "ProgramEnd.h"
#include "Random.h"
#include "RunningMark.h"
#include "ScoreFileOnDisk.h"
#include "SoundServices.h"
#include "TickCount.h"
#include "WindowSystem.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <memory>

int main(int argc, char* argv[])
{
    // First of all: while the mark is up, the Windows installer changes no file of the program.
    platform::MarkRunning(platform::ExecutableDirectory());
    ui::ChooseWindowSystem(argc, argv);
    // On Wayland the window's app id, which the desktop matches with the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(KF_DESKTOP_ENTRY));
    QApplication app(argc, argv);
    // The process ends only when the program ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));

    const platform::ProgramFolders folders = platform::InstalledFolders();
    platform::InstanceLock lock(folders.lockTarget);
    const std::unique_ptr<platform::SoundServices> sound = platform::SystemSoundServices();
    SeededRandom rnd;
    M_Function media(folders.mediaFolder, *sound);
    const ScoreFile scoreFile = app::ScoreFileOnDisk(folders.scoreFile, folders.playerFolder);
    ui::Desktop desktop(
        {
            .rnd = rnd,
            .tickCount = &platform::GetTickCount,
            .clockSeed = &platform::ClockSeed,
            .anotherInstanceRunning = [&lock] { return lock.AnotherInstanceRunning(); },
            .media = media,
            .scoreFile = scoreFile,
        },
        // At once: no further handler runs, nothing is saved, no destructor waits on anything.
        [] { std::_Exit(0); });
    ui::SystemClose systemClose(desktop.program);
    desktop.program.Start();
    return QApplication::exec();
}
