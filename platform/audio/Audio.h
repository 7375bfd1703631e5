#pragma once
// Sound for the program: a WAV effect player and a small MCI-style command-string
// interpreter that drives a MIDI sequencer, both over SDL2_mixer. Nothing here reports an
// error to the player: without a sound device every call still answers, and the game is
// simply silent.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Flags of sndPlaySoundA.
inline constexpr unsigned SND_SYNC = 0x0000; // play once, return when finished
inline constexpr unsigned SND_ASYNC = 0x0001; // play in the background
inline constexpr unsigned SND_NODEFAULT = 0x0002; // a missing file plays nothing
inline constexpr unsigned SND_LOOP = 0x0008; // repeat until the next effect replaces it

// Plays a WAV file. A new effect replaces one still playing. Returns non-zero on success,
// 0 when the file is missing or cannot be played (or there is no sound device).
// SND_ASYNC returns at once: its answer rests on the file and on whether the last attempt to
// open the sound device failed. SND_LOOP always plays in the background. SND_SYNC returns
// when the sound has played (never much later than its length), or at once without a device.
// A null path stops the effect that plays.
int sndPlaySoundA(const char* path, unsigned flags);

// MCI error numbers returned by mciSendStringA.
inline constexpr std::uint32_t MCIERR_UNRECOGNIZED_KEYWORD = 259;
inline constexpr std::uint32_t MCIERR_UNRECOGNIZED_COMMAND = 261;
inline constexpr std::uint32_t MCIERR_INVALID_DEVICE_NAME = 263;
inline constexpr std::uint32_t MCIERR_MISSING_COMMAND_STRING = 267;
inline constexpr std::uint32_t MCIERR_BAD_INTEGER = 270;
inline constexpr std::uint32_t MCIERR_MISSING_PARAMETER = 273;
inline constexpr std::uint32_t MCIERR_UNSUPPORTED_FUNCTION = 274;
inline constexpr std::uint32_t MCIERR_FILE_NOT_FOUND = 275;
inline constexpr std::uint32_t MCIERR_CANNOT_USE_ALL = 279;
inline constexpr std::uint32_t MCIERR_OUTOFRANGE = 282;
inline constexpr std::uint32_t MCIERR_DUPLICATE_ALIAS = 289;
inline constexpr std::uint32_t MCIERR_NO_CLOSING_QUOTE = 294;
inline constexpr std::uint32_t MCIERR_DUPLICATE_FLAGS = 295;
inline constexpr std::uint32_t MCIERR_INVALID_FILE = 296;

// Sends one MCI command string to the sequencer device. Returns 0 on success or an MCI
// error number. A text answer (such as the mode of "status <alias> mode") is written to
// returnBuffer, cut to returnLength - 1 characters and terminated; returnBuffer may be null
// when returnLength is 0. callbackWindow is accepted and ignored.
//
// The commands understood (keywords in any case, words separated by any blanks):
//   open <file> [type sequencer] [alias <name>]   a file name with blanks goes in double quotes
//   play <name> [from 0]                           starts the sequence from its beginning
//   stop <name> | stop all
//   close <name> | close all
//   status <name> mode | length | position | ready
// "status <name> mode" answers "playing" or "stopped"; the device is stopped once the last
// event of the file has played. length and position are in milliseconds. A plain "play" of a
// stopped device also starts from the beginning. Errors: 263 for a name that is not open, 275
// for a missing file, 296 for a file that is not a usable MIDI file, 289 for a name already
// open, 261 for an unknown command and 259 for an unknown word.
std::uint32_t mciSendStringA(
    const char* command, char* returnBuffer, unsigned returnLength, void* callbackWindow);

// The two sound services the program relies on. The program's own object lives in main(); a
// test makes its own, or a recorder.
class SoundServices {
public:
    virtual ~SoundServices() = default;
    virtual int sndPlaySoundA(const char* path, unsigned flags) = 0;
    virtual std::uint32_t mciSendStringA(
        const char* command, char* returnBuffer, unsigned returnLength, void* callbackWindow)
        = 0;
};

// The real services over SDL2_mixer.
class SoundSystem final : public SoundServices {
public:
    using Clock = std::function<std::uint64_t()>; // monotonic milliseconds, from any thread
    explicit SoundSystem(Clock clock = {});
    ~SoundSystem() override;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;
    int sndPlaySoundA(const char* path, unsigned flags) override;
    std::uint32_t mciSendStringA(const char* command, char* returnBuffer, unsigned returnLength,
        void* callbackWindow) override;
    void Flush();
    bool DeviceOpen() const;
    std::string SoundFonts() const;

private:
    bool ownClock_ = false;
};

// Hooks for the tests of the sound layer; the program does not call them.

// Replaces the monotonic millisecond clock that times the sequences and the idle sound device;
// an empty function brings back the steady clock. The function is also called from the sound
// thread, so it must be safe to call from any thread.
void SetAudioClockForTesting(std::function<std::uint64_t()> clock);
// Returns once the sound thread has carried out everything asked of it so far (or after a few
// seconds at most).
void FlushAudioForTesting();
// Whether the sound device is open now.
bool AudioDeviceOpenForTesting();
// The SoundFonts the synthesiser is told to load, once the device has been opened ("" before).
std::string AudioSoundFontsForTesting();

} // namespace platform
