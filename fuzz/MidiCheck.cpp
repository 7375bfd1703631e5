#include "MidiCheck.h"

#include "MidiFile.h"

namespace fuzz_checks {

using namespace platform::standin;

std::string CheckMidiInput(std::span<const std::uint8_t> bytes)
{
    const std::optional<MidiInfo> info = InspectMidi(bytes);
    const std::optional<MidiInfo> again = InspectMidi(bytes);
    if (info.has_value() != again.has_value()
        || (info && (info->lengthMs != again->lengthMs || info->lastTick != again->lastTick)))
        return "two readings of the same bytes differ";
    if (!info)
        return {};
    if (info->format > 1)
        return "accepted format " + std::to_string(info->format);
    if (info->trackCount == 0 || info->trackCount > kMaxMidiTracks
        || (info->format == 0 && info->trackCount != 1))
        return "accepted " + std::to_string(info->trackCount) + " tracks in format "
            + std::to_string(info->format);
    if (info->ticksPerQuarter == 0 || info->ticksPerQuarter >= 0x8000)
        return "accepted a division of " + std::to_string(info->ticksPerQuarter);
    if (info->lengthMs > kMaxMidiLengthMs)
        return "a length of " + std::to_string(info->lengthMs) + " ms";
    // Every tempo is at least a microsecond a quarter, so any tick takes some time.
    if ((info->lastTick == 0) != (info->lengthMs == 0))
        return "the last event at tick " + std::to_string(info->lastTick) + " comes after "
            + std::to_string(info->lengthMs) + " ms";
    return {};
}

} // namespace fuzz_checks
