#pragma once
// Our own stand-in for winmm's sound services, for every system that lacks them: a WAV effect
// player, and the few MCI command strings that drive its MIDI sequencer (see MciCommand.h for
// their words), both over SDL2_mixer. Only AudioEngine_sdl.cpp calls SDL; the rest is plain
// logic.

#include "SoundServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The real services over SDL2_mixer, with one sound thread of their own that makes every SDL
// call. The thread starts with the first sound; it loads SDL2_mixer then, opens the device
// when a sound needs it and closes it after five seconds of silence on the clock. SDL is one
// per process, so only one WinmmStandIn may use it at a time: the next one may take over once
// the last is destroyed. Creating one touches nothing of SDL.
class WinmmStandIn final : public SoundServices {
public:
    using Clock
        = std::function<std::uint64_t()>; // monotonic milliseconds, callable from any thread
    explicit WinmmStandIn(Clock clock = {}); // empty: the steady clock
    ~WinmmStandIn() override; // stops the thread, closes the device
    WinmmStandIn(const WinmmStandIn&) = delete;
    WinmmStandIn& operator=(const WinmmStandIn&) = delete;

    int sndPlaySoundA(const char* path, unsigned flags) override;
    std::uint32_t mciSendStringA(const char* command, char* returnBuffer, unsigned returnLength,
        void* callbackWindow) override;

    // For tests and benchmarks.
    void Flush(); // returns once the sound thread has carried out every earlier request
    bool DeviceOpen() const;
    std::string SoundFonts() const; // what the synthesiser is told to load; "" before the device

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
