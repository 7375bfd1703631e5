// Saves changing best scores into a score file, one step after another as fast as it can,
// until it is killed:
//
//   killsave_writer <score file> <first step>
//
// Writes one byte to its standard output just before the first save, so that whoever waits
// for it knows the saving has begun. Exits with 3 if a save fails, and with 4 if it runs out
// of steps without having been killed. It dies with the process that started it.

#include "GameState.h"
#include "HighScores.h"
#include "KillSaveSequence.h"
#include "ScoreFileOnDisk.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: killsave_writer <score file> <first step>\n");
        return 2;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 2; // the test has gone already

    const ScoreFile file = app::ScoreFileOnDisk(argv[1]);
    const auto first = static_cast<std::uint32_t>(std::stoul(argv[2]));
    GameState state;
    if (::write(STDOUT_FILENO, "r", 1) != 1)
        return 2;
    for (std::uint32_t step = first; step < first + kKillSaveStepsPerWriter; ++step) {
        state.BestScore = KillSaveScores(step);
        if (const ScoreWarning warning = SaveHighScores(state, file)) {
            std::fprintf(stderr, "killsave_writer: %s\n", warning->c_str());
            std::_Exit(3);
        }
    }
    return 4;
}
