#pragma once
// The program's folder, the two sound effects and the looping background music.

#include <cstdint>
#include <string>

namespace M_Function {

// The folder of the executable with exactly one trailing separator.
std::string GetAppPath();

// Plays a WAV file: mode 0 loops in the background, a mode above 0 plays once in the
// background, a mode below 0 plays once and returns when it has finished. Non-zero on
// success; callers may ignore it.
std::int16_t PlaySoundFile(const std::string& path, std::int16_t mode);

// Stops and closes the music; then, unless path is empty, opens it and plays it from the start.
void PlayMidi(const std::string& path);

// Restarts the music from the start once it has played to its end. Called once a second.
void CheckMidiLoop();

// The command-string and WAV services below this module; tests put recorders in their place.
struct Services {
    std::uint32_t (*mciSendString)(
        const char* command, char* returnBuffer, unsigned returnLength, void* callbackWindow);
    int (*sndPlaySound)(const char* path, unsigned flags);
};
void SetServices(const Services& services);
Services DefaultServices();

} // namespace M_Function
