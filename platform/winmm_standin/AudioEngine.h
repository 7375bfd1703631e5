#pragma once
// The sound thread, the only code that calls SDL. The callers (the GUI thread) only leave
// requests for it and read what it has reported, so they never wait on the sound device or
// on the synthesiser loading its SoundFont; only a synchronous effect waits, and never for
// much longer than the effect lasts.
//
// The thread is started by the first request. It opens the sound device when a sound first
// needs it and closes it again once nothing has sounded for kIdleCloseMs, so that an idle
// program keeps no audio stream running. A device that cannot be opened is tried again at
// most every kDeviceRetryMs; meanwhile everything is silent.

#include "MusicOutput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::standin {

inline constexpr std::uint64_t kIdleCloseMs = 5000; // on the engine's clock
inline constexpr std::uint64_t kDeviceRetryMs = 10000; // on the engine's clock
inline constexpr const char* kPreferredSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class AudioEngine final : public MusicOutput {
public:
    using Clock = std::function<std::uint64_t()>; // monotonic milliseconds, from any thread

    explicit AudioEngine(Clock clock);
    ~AudioEngine() override; // stops the thread and closes the device
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void Start(std::uint64_t generation, SharedBytes midi) override;
    void Halt() override;
    Report ReportFor(std::uint64_t generation) const override;

    // Plays a WAV file (already checked) on the one effect channel, replacing what plays there.
    void PlayEffect(SharedBytes wav, bool loop);
    // The same, returning once the effect has played: true if it did, false (at once when
    // there is no device) if it could not be played. Waits at most durationMs and a margin.
    bool PlayEffectAndWait(SharedBytes wav, std::uint64_t durationMs);
    void StopEffect();
    // Whether the last attempt to open the device failed.
    bool DeviceFailed() const;

    // Returns once the thread has carried out every earlier request (a few seconds at most).
    void Flush();
    bool DeviceOpen() const;
    std::string SoundFonts() const;

private:
    enum class DeviceState { NotTried, Open, Closed, Failed };
    struct Ticket {
        bool answered = false;
        bool ok = false;
        std::uint64_t serial = 0;
    };
    struct Request {
        enum class Kind { StartMusic, HaltMusic, PlayEffect, StopEffect, Flush };
        Kind kind = Kind::Flush;
        std::uint64_t generation = 0;
        SharedBytes bytes;
        bool loop = false;
        std::shared_ptr<Ticket> ticket;
        std::chrono::steady_clock::time_point posted;
    };
    struct Sdl; // what the thread holds of SDL

    void Post(Request request);
    void Answer(Ticket& ticket, bool ok, std::uint64_t serial);
    void SetReport(std::uint64_t generation, State state, std::uint64_t startDelayMs);
    void Run();
    void Carry(Sdl& sdl, Request& request);
    void StartMusicNow(Sdl& sdl, const Request& request);
    bool PlayEffectNow(Sdl& sdl, const Request& request, std::uint64_t& serial);
    void Housekeep(Sdl& sdl);
    bool OpenDevice(Sdl& sdl);
    void CloseDevice(Sdl& sdl);
    static void OnChannelFinished(int channel);

    const Clock clock_;
    std::atomic<DeviceState> deviceState_ { DeviceState::NotTried };

    mutable std::mutex mutex_; // guards everything below; never held while calling SDL
    std::condition_variable workCv_; // the thread waits for requests
    std::condition_variable answerCv_; // callers wait for answers and finished effects
    std::vector<Request> queue_;
    bool quit_ = false;
    bool threadFailed_ = false;
    std::thread thread_;
    std::uint64_t reportGeneration_ = 0;
    Report report_;
    std::uint64_t lastSerial_ = 0; // of the effect last started
    std::uint64_t finishedSerial_ = 0; // of the effect last finished
    std::string soundFonts_;
};

} // namespace platform::standin
