#include "Audio.h"

#include "AudioClock.h"
#include "AudioEngine.h"
#include "FileRead.h"
#include "MciCommand.h"
#include "Sequencer.h"
#include "WavFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform {

namespace {

using namespace audio_detail;

// Set once the sound layer has been torn down at exit; calls made after that (from
// destructors of other static objects) are answered without sound.
std::atomic<bool> g_tornDown { false };

// All the state of the sound layer. It is torn down at exit: the sound thread is asked
// to stop, closes the device and is joined before the clock it reads goes away.
struct AudioSystem {
    AudioClock clock;
    AudioEngine engine { clock };
    std::mutex mciMutex;
    Sequencer sequencer { [this] { return clock.Now(); }, engine };

    AudioSystem() = default;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem() { g_tornDown = true; }
};

AudioSystem* System()
{
    if (g_tornDown.load())
        return nullptr;
    static AudioSystem system; // creating it starts no thread and opens no device
    return &system;
}

} // namespace

int sndPlaySoundA(const char* path, unsigned flags)
{
    AudioSystem* system = System();
    if (system == nullptr)
        return 0;
    if (path == nullptr) {
        system->engine.StopEffect();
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
        system->engine.PlayEffect(std::move(wav), loop);
        return system->engine.DeviceFailed() ? 0 : 1;
    }
    return system->engine.PlayEffectAndWait(std::move(wav), info->durationMs) ? 1 : 0;
}

std::uint32_t mciSendStringA(
    const char* command, char* returnBuffer, unsigned returnLength, void* /*callbackWindow*/)
{
    std::string answer;
    std::uint32_t result = MCIERR_INVALID_DEVICE_NAME;
    if (AudioSystem* system = System()) {
        std::lock_guard lock(system->mciMutex);
        result = RunMciCommand(system->sequencer, command != nullptr ? command : "", answer);
    }
    if (returnBuffer != nullptr && returnLength > 0) {
        const std::size_t length = std::min<std::size_t>(answer.size(), returnLength - 1);
        std::memcpy(returnBuffer, answer.data(), length);
        returnBuffer[length] = '\0';
    }
    return result;
}

void SetAudioClockForTesting(std::function<std::uint64_t()> clock)
{
    if (AudioSystem* system = System())
        system->clock.Set(std::move(clock));
}

void FlushAudioForTesting()
{
    if (AudioSystem* system = System())
        system->engine.Flush();
}

bool AudioDeviceOpenForTesting()
{
    AudioSystem* system = System();
    return system != nullptr && system->engine.DeviceOpen();
}

std::string AudioSoundFontsForTesting()
{
    AudioSystem* system = System();
    return system != nullptr ? system->engine.SoundFonts() : std::string();
}

} // namespace platform
