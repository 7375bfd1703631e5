#pragma once
// The stand-in's side of the MIDI sequencer device (MciDevice.h, which keeps the aliases and
// their states): it reads and checks the file of an alias opened, hands the tune played to a
// MusicOutput, and tells by the play clock when it has played to its last event. Without sound
// it behaves the same, timed by the clock alone.

#include "MciDevice.h"
#include "MusicOutput.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform::standin {

// A MIDI file as it was read and checked at its open: the bytes played are the bytes checked.
struct SequencerTune {
    SharedBytes midi;
    std::uint64_t lengthMs = 0;
};

class Sequencer final : public MciOutput<SequencerTune> {
public:
    using Clock = std::function<std::uint64_t()>; // monotonic milliseconds

    Sequencer(Clock clock, MusicOutput& output);

    // MCIERR_FILE_NOT_FOUND, or MCIERR_INVALID_FILE for anything that is not a regular file
    // holding a usable MIDI file.
    std::uint32_t Load(const std::string& file, SequencerTune& tune) override;
    void Play(const SequencerTune& tune) override;
    void Halt() override;
    bool Ended(const SequencerTune& tune) override;

private:
    Clock clock_;
    MusicOutput& output_;
    std::uint64_t generation_ = 0; // of the last play
    std::uint64_t startedAt_ = 0; // clock time of the last play
};

} // namespace platform::standin
