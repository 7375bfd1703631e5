#pragma once
// The MIDI sequencer behind the command strings: files opened under an alias, one of them
// sounding at a time, and the play clock that tells when a sequence has played to its end.
// The sound itself is left to a MusicOutput; without sound the sequencer behaves the same,
// timed by the clock alone. The calls answer with the MCI error numbers of Audio.h, which the
// command strings pass on as they are.

#include "MciCommand.h"
#include "MusicOutput.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::standin {

class Sequencer final : public MciSequencer {
public:
    using Clock = std::function<std::uint64_t()>; // monotonic milliseconds

    Sequencer(Clock clock, MusicOutput& output);

    // Aliases are told apart without regard to case. Each call returns 0 or an MCI error:
    // MCIERR_INVALID_DEVICE_NAME for an alias that is not open.

    // Reads and checks the MIDI file; opening makes no sound. MCIERR_DUPLICATE_ALIAS when the
    // alias is taken, MCIERR_FILE_NOT_FOUND, or MCIERR_INVALID_FILE for anything that is not
    // a regular file holding a usable MIDI file.
    std::uint32_t Open(const std::string& file, std::string_view alias) override;
    // Starts the sequence from its beginning, whether it plays or not, and silences any other.
    std::uint32_t PlayFromStart(std::string_view alias) override;
    std::uint32_t Stop(std::string_view alias) override;
    std::uint32_t Close(std::string_view alias) override;
    // stopped: never played, stopped, or played to its last event.
    std::uint32_t IsStopped(std::string_view alias, bool& stopped) override;

private:
    struct Device {
        std::string alias;
        SharedBytes midi;
        std::uint64_t lengthMs = 0;
        bool playing = false;
        std::uint64_t startedAt = 0; // clock time of the play
        std::uint64_t generation = 0; // of the last play
    };

    // Notices a sequence that has played out.
    void Update(Device& device);
    Device* Find(std::string_view alias);

    Clock clock_;
    MusicOutput& output_;
    std::vector<Device> devices_;
    std::uint64_t nextGeneration_ = 1;
    std::uint64_t soundingGeneration_ = 0; // what the output was last told to play, or 0
};

} // namespace platform::standin
