#pragma once
// The program's folder, the two sound effects and the looping background music, over the
// WAV player and the MCI command strings of the sound services.

#include "Media.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {
class SoundServices;
}

class M_Function final : public Media {
public:
    // `folder` is the folder the program's data names hang from, `sound` the services the
    // effects and the music are played through.
    M_Function(std::filesystem::path folder, platform::SoundServices& sound);

    // The program's folder with exactly one trailing separator (a backslash on Windows, "/"
    // elsewhere), as UTF-8 on Windows and as the system's own bytes elsewhere.
    const std::string& GetAppPath() const override { return appPath_; }

    // The file that GetAppPath() followed by a data name ("data\\bgm.mid") stands for. The
    // backslashes of the data name separate folders; the program's folder is taken as the
    // path it was given, whatever characters its name holds.
    std::filesystem::path NativePath(const std::string& path) const;

    // Plays a WAV file: mode 0 loops in the background, a mode above 0 plays once in the
    // background, a mode below 0 plays once and returns when it has finished. Non-zero on
    // success; callers may ignore it.
    std::int16_t PlaySoundFile(const std::string& path, std::int16_t mode) override;

    // Stops and closes the music; then, unless path is empty, opens it and plays it from the
    // start.
    void PlayMidi(const std::string& path) override;

    // Restarts the music from the start once it has played to its end. Called once a second.
    void CheckMidiLoop() override;

private:
    std::uint32_t Mci(const std::string& command, char* buffer = nullptr, unsigned length = 0);

    std::filesystem::path folder_;
    std::string appPath_;
    platform::SoundServices& sound_;
};
