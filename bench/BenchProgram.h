#pragma once
// The game as a benchmark drives it: the program in the real windows over the benchmark's own
// folder (the build puts a copy of the data folder beside it, so the program's score file is
// never touched), the real sound layer and clock, a fixed deal, started from a missing score
// file; and the modal windows answered as a player would, each box with its default button and
// the answer list with "タイトルへ" once it is filled in.

#include "AppDir.h"
#include "Desktop.h"
#include "M_Function.h"
#include "ModalWatcher.h"
#include "Random.h"
#include "ScoreFileOnDisk.h"
#include "TickCount.h"
#include "WinmmStandIn.h"
#include "frmAnswer.h"

#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>

class BenchProgram {
public:
    BenchProgram()
    {
        std::filesystem::remove(ScoreFilePath());
        answerer->onDialog = [](QDialog* dialog) {
            auto* answers = dynamic_cast<frmAnswer*>(dialog);
            if (answers == nullptr || answers->TimerInit.isActive())
                return false; // the list is filled in on its first tick
            QTimer::singleShot(0, answers->cmdTitle, &QPushButton::click);
            return true;
        };
    }
    // No more answering: its polls would count as the program's wake-ups.
    void StopAnswering() { answerer.reset(); }
    static std::filesystem::path ScoreFilePath()
    {
        return platform::ExecutableDirectory() / "data" / "score.dat";
    }

    platform::WinmmStandIn sound;
    SeededRandom rnd { 20260101 };
    M_Function media { platform::ExecutableDirectory(), sound };
    const ScoreFile scoreFile = app::ScoreFileOnDisk(ScoreFilePath());
    ui::Desktop desktop {
        {
            .rnd = rnd,
            .tickCount = &platform::GetTickCount,
            .clockSeed = [] { return 20260101U; },
            .anotherInstanceRunning = [] { return false; },
            .media = media,
            .scoreFile = scoreFile,
        },
        [] { std::_Exit(1); },
    };
    Program& program = desktop.program;

private:
    std::unique_ptr<ModalWatcher> answerer
        = std::make_unique<ModalWatcher>(QMessageBox::NoButton, 2);
};
