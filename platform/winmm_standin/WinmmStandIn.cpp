#include "WinmmStandIn.h"

#include "AudioEngine.h"
#include "FileRead.h"
#include "MciDevice.h"
#include "Sequencer.h"
#include "WavFile.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace platform {

using namespace standin;

namespace {

std::uint64_t SteadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

struct WinmmStandIn::Impl {
    explicit Impl(const Clock& clock)
        : engine(clock)
        , sequencer(clock, engine)
        , device(sequencer)
    { }

    // Each holds on to the one before it: the engine is made first and goes last.
    AudioEngine engine;
    Sequencer sequencer;
    std::mutex deviceMutex; // the command strings may come from more than one thread
    MciDevice<SequencerTune> device;
};

WinmmStandIn::WinmmStandIn(Clock clock)
    : impl_(std::make_unique<Impl>(clock ? std::move(clock) : Clock(&SteadyMilliseconds)))
{ }

WinmmStandIn::~WinmmStandIn() = default;

int WinmmStandIn::sndPlaySoundA(const char* path, unsigned flags)
{
    AudioEngine& engine = impl_->engine;
    if (path == nullptr) {
        engine.StopEffect();
        return 1;
    }
    FileBytes file = ReadSmallFile(path, kMaxWavFileBytes);
    if (file.status != FileStatus::Ok)
        return 0;
    const std::optional<WavInfo> info = InspectWav(file.bytes);
    if (!info)
        return 0;
    auto wav = std::make_shared<const std::vector<std::uint8_t>>(std::move(file.bytes));

    const bool loop = (flags & SND_LOOP) != 0;
    if (loop || (flags & SND_ASYNC) != 0) {
        engine.PlayEffect(std::move(wav), loop);
        return engine.DeviceFailed() ? 0 : 1;
    }
    return engine.PlayEffectAndWait(std::move(wav), info->durationMs) ? 1 : 0;
}

std::uint32_t WinmmStandIn::mciSendStringA(
    const char* command, char* returnBuffer, unsigned returnLength, void* /*callbackWindow*/)
{
    const std::lock_guard lock(impl_->deviceMutex);
    return impl_->device.Send(command, returnBuffer, returnLength);
}

void WinmmStandIn::Flush()
{
    impl_->engine.Flush();
}

bool WinmmStandIn::DeviceOpen() const
{
    return impl_->engine.DeviceOpen();
}

std::string WinmmStandIn::SoundFonts() const
{
    return impl_->engine.SoundFonts();
}

} // namespace platform
