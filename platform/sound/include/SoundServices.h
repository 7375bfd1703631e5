#pragma once
// The two sound services the program relies on, the WAV player and the MCI command strings of
// the MIDI sequencer, as one interface with the flags and error numbers the program uses. The
// system's own services stand behind it: winmm on Windows, Web Audio on the page (PageSound.h),
// and elsewhere our stand-in for winmm over SDL2_mixer (WinmmStandIn.h).
// Nothing here reports an error to the player: without a sound device every call still
// answers, and the game is simply silent.

#include <cstdint>
#include <memory>

namespace platform {

// Flags of sndPlaySoundA.
inline constexpr unsigned SND_SYNC = 0x0000; // play once, return when finished
inline constexpr unsigned SND_ASYNC = 0x0001; // play in the background
inline constexpr unsigned SND_NODEFAULT = 0x0002; // a missing file plays nothing
inline constexpr unsigned SND_LOOP = 0x0008; // repeat until the next effect replaces it

// MCI error numbers returned by mciSendStringA.
inline constexpr std::uint32_t MCIERR_UNRECOGNIZED_KEYWORD = 259; // a word out of place
inline constexpr std::uint32_t MCIERR_UNRECOGNIZED_COMMAND = 261;
inline constexpr std::uint32_t MCIERR_INVALID_DEVICE_NAME = 263; // the alias is not open
inline constexpr std::uint32_t MCIERR_MISSING_PARAMETER = 273; // the command stops short
inline constexpr std::uint32_t MCIERR_FILE_NOT_FOUND = 275;
inline constexpr std::uint32_t MCIERR_DUPLICATE_ALIAS = 289;
inline constexpr std::uint32_t MCIERR_NO_CLOSING_QUOTE = 294;
inline constexpr std::uint32_t MCIERR_INVALID_FILE = 296; // not a usable MIDI file

// The program's own object lives in main(); a test makes its own, or a recorder. Paths and
// command strings are UTF-8 on Windows (the services pass them on as wide text, so that every
// folder name holds) and the system's own bytes elsewhere.
class SoundServices {
public:
    virtual ~SoundServices() = default;

    // Plays a WAV file. A new effect replaces one still playing. Returns non-zero on success,
    // 0 when the file is missing or cannot be played (or there is no sound device).
    // SND_ASYNC returns at once: its answer rests on the file and on whether the last attempt
    // to open the sound device failed. SND_LOOP always plays in the background. SND_SYNC
    // returns when the sound has played (never much later than its length), or at once without
    // a device, and always on the page, which cannot wait. A null path stops the effect that
    // plays.
    virtual int sndPlaySoundA(const char* path, unsigned flags) = 0;

    // Sends one MCI command string to the sequencer device. Returns 0 on success or an MCI
    // error number. The answer of "status <alias> mode" is written to returnBuffer, cut to
    // returnLength - 1 characters and terminated (on error, and for the other commands, an
    // empty string); returnBuffer may be null when returnLength is 0. callbackWindow is
    // ignored.
    //
    // The commands understood are the ones the game sends:
    //   open <file> type sequencer alias <alias>   a file name with blanks goes in double quotes
    //   play <alias> from 0                        starts the sequence from its beginning
    //   stop <alias>
    //   close <alias>
    //   status <alias> mode                        "playing", or "stopped" once the last event
    //                                              of the file has played
    virtual std::uint32_t mciSendStringA(
        const char* command, char* returnBuffer, unsigned returnLength, void* callbackWindow)
        = 0;
};

// The system's own sound services: winmm's on Windows, a WinmmStandIn elsewhere.
std::unique_ptr<SoundServices> SystemSoundServices();

} // namespace platform
