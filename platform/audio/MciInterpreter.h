#pragma once
// The MCI sequencer device: the table of open aliases, and the play clock that tells when a
// sequence has played to its end. The sound itself is left to a MusicOutput; without sound
// the device behaves the same, timed by the clock alone.

#include "MciCommand.h"
#include "MusicOutput.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::audio_detail {

class MciInterpreter {
public:
    using Clock = std::function<std::uint64_t()>; // monotonic milliseconds

    MciInterpreter(Clock clock, MusicOutput& output);

    // Carries out one command. Returns 0 or an MCI error number; answer receives the text
    // answer (empty for commands that have none, and on error).
    std::uint32_t Send(std::string_view command, std::string& answer);

private:
    struct Device {
        std::string alias;
        SharedBytes midi;
        std::uint64_t lengthMs = 0;
        bool playing = false;
        std::uint64_t startedAt = 0; // clock time of the play command
        std::uint64_t generation = 0; // of the last play
        std::uint64_t stoppedAt = 0; // position once stopped
    };

    std::uint32_t Open(const MciCommand& command);
    std::uint32_t Play(Device& device, const MciCommand& command);
    void Stop(Device& device);
    void Close(Device& device);
    std::string Status(Device& device, MciStatusItem item);
    // Notices a sequence that has played out, and returns where the device is now.
    std::uint64_t Update(Device& device);
    Device* Find(std::string_view alias);

    Clock clock_;
    MusicOutput& output_;
    std::vector<Device> devices_;
    std::uint64_t nextGeneration_ = 1;
    std::uint64_t soundingGeneration_ = 0; // what the output was last told to play, or 0
};

} // namespace platform::audio_detail
