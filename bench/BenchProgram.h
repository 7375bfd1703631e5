#pragma once
// The game as a benchmark drives it: the program in the real windows over the benchmark's own
// folder (the build puts a copy of the data folder beside it, so the program's score file is
// never touched), the real sound layer and clock, a fixed deal, started from a missing score
// file; and the modal windows answered as a player would, each box with its default button and
// the answer list with "タイトルへ" once it is filled in.

#include "AppDir.h"
#include "Context.h"
#include "Desktop.h"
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
    Context context {
        .rnd = rnd,
        .tickCount = &platform::GetTickCount,
        .clockSeed = [] { return 20260101U; },
        .media = M_Function(platform::ExecutableDirectory(), sound),
        .scoreFile = app::ScoreFileOnDisk(ScoreFilePath()),
        .anotherInstanceRunning = [] { return false; },
        .terminate = [] { std::_Exit(1); },
    };
    ui::Desktop desktop { context };
    Program& program = desktop.program;

private:
    std::unique_ptr<ModalWatcher> answerer
        = std::make_unique<ModalWatcher>(QMessageBox::NoButton, 2);
};
