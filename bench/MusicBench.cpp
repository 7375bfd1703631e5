// The cost of the music: CPU time per second of bgm.mid playing, with SDL's dummy driver
// (which asks for sound at the pace a sound card would).
//
//   bench_music layer SECONDS   through the game's sound layer (the MCI commands it sends)
//   bench_music mixer SECONDS   straight through SDL2_mixer and FluidSynth, the baseline
//
// Both use TimGM6mb. The count starts once the music plays and half a second has passed,
// so loading the SoundFont is left out; it covers every thread of the process.

#include "MixerFloor.h"
#include "ProcStatus.h"
#include "WinmmStandIn.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

bool PlayThroughLayer(platform::WinmmStandIn& sound)
{
    const std::string open = "open \"" + DataFile("bgm.mid") + "\" type sequencer alias midifile";
    if (sound.mciSendStringA(open.c_str(), nullptr, 0, nullptr) != 0
        || sound.mciSendStringA("play midifile from 0", nullptr, 0, nullptr) != 0)
        return false;
    for (int i = 0; i < 500; ++i) {
        char mode[32] = {};
        sound.mciSendStringA("status midifile mode", mode, sizeof mode, nullptr);
        if (std::string(mode) == "playing" && sound.DeviceOpen())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// CPU time of every thread of the process, those that ended too.
double ProcessCpuSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool Playing(platform::WinmmStandIn* layer)
{
    if (layer == nullptr)
        return MixerMusicPlaying();
    char mode[32] = {};
    layer->mciSendStringA("status midifile mode", mode, sizeof mode, nullptr);
    return std::string(mode) == "playing";
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // NOLINTNEXTLINE(cert-err34-c): scripts/bench.sh gives the number
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    if ((mode != "layer" && mode != "mixer") || seconds <= 0) {
        std::fprintf(stderr, "usage: bench_music layer|mixer SECONDS\n");
        return 2;
    }
    if (::getenv("SDL_AUDIODRIVER") == nullptr)
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Made after the driver is chosen; in the mixer run it stays unused and touches no SDL.
    platform::WinmmStandIn sound;
    platform::WinmmStandIn* layer = mode == "layer" ? &sound : nullptr;
    if (!(layer != nullptr ? PlayThroughLayer(*layer) : PlayThroughMixer(false))) {
        std::fprintf(stderr, "bench_music: the music did not start (%s)\n", MixerError());
        return 1;
    }
    std::this_thread::sleep_for(500ms);
    const pid_t self = ::getpid();
    const bench::Threads before = bench::ReadThreads(self);
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const bench::Activity activity = bench::Between(before, bench::ReadThreads(self));
    const double wall
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("cpu_percent=%.3f cpu_ms=%.1f wall_s=%.2f still_playing=%d threads=%d "
                "wakeups_per_s=%.1f\n",
        100.0 * cpu / wall, cpu * 1e3, wall, Playing(layer) ? 1 : 0, activity.threads,
        static_cast<double>(activity.wakeups) / wall);
    std::fflush(stdout);
    std::_Exit(0);
}
