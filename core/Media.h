#pragma once
// The program's folder, the sound effects and the music, as the game calls them: the
// procedures of the media module (media/M_Function.h), which plays them through the system's
// sound services. A test hands in a recorder.

#include <cstdint>
#include <string>

class Media {
public:
    virtual ~Media() = default;
    // The program's folder with exactly one trailing separator; the data names follow it.
    virtual const std::string& GetAppPath() const = 0;
    // Plays a WAV file: mode 0 loops in the background, a mode above 0 plays once in the
    // background, a mode below 0 plays once and returns when it has finished.
    virtual std::int16_t PlaySoundFile(const std::string& path, std::int16_t mode) = 0;
    // Stops and closes the music; then, unless path is empty, opens it and plays it from the
    // start.
    virtual void PlayMidi(const std::string& path) = 0;
    // Restarts the music from the start once it has played to its end.
    virtual void CheckMidiLoop() = 0;
};
