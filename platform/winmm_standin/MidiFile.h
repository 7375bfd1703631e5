#pragma once
// Checks a Standard MIDI File before it reaches the synthesiser, and works out how long the
// sequence lasts. Only files the synthesiser reads the same way are accepted, so a file that
// passes here plays, and its length is the length that is heard.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::standin {

// Files larger than this are not read at all.
inline constexpr std::size_t kMaxMidiFileBytes = std::size_t { 16 } * 1024 * 1024;
// The synthesiser reads the track count wrongly above this.
inline constexpr std::uint16_t kMaxMidiTracks = 255;
// Longer sequences are reported as this long.
inline constexpr std::uint64_t kMaxMidiLengthMs = 0xFFFF'FFFFu;

struct MidiInfo {
    std::uint16_t format = 0; // 0 or 1
    std::uint16_t trackCount = 0;
    std::uint16_t ticksPerQuarter = 0;
    std::uint64_t lastTick = 0; // of the last event of any track
    std::uint64_t lengthMs = 0; // time from the start to that last event
};

// Checks the whole file: header, every track chunk inside the file, every event well formed.
// Returns nothing for anything else (empty, truncated, random bytes, SMPTE timing, format 2).
// The work is linear in the size of the file.
std::optional<MidiInfo> InspectMidi(std::span<const std::uint8_t> file);

} // namespace platform::standin
