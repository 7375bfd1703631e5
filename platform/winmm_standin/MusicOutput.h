#pragma once
// What the sequencer needs from whatever makes a sequence audible. Each play carries a new
// generation number, so that news about an older play is never taken for the current one.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::standin {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class MusicOutput {
public:
    enum class State {
        Pending, // not yet started, or nothing is known about this generation
        Playing, // audible since startDelayMs after the request
        Failed, // cannot be heard (no device, the synthesiser refused it)
        Ended, // was audible and has fallen silent by itself
    };
    struct Report {
        State state = State::Pending;
        std::uint64_t startDelayMs = 0; // from the request to the first sound
    };

    virtual ~MusicOutput() = default;
    // Replaces whatever plays with this MIDI file (already checked), from its start.
    virtual void Start(std::uint64_t generation, SharedBytes midi) = 0;
    // Silences the sequence, if one plays.
    virtual void Halt() = 0;
    virtual Report ReportFor(std::uint64_t generation) const = 0;
};

} // namespace platform::standin
