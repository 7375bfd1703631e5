#pragma once
// What must hold for any bytes offered to the sequencer as a MIDI file.

#include <cstdint>
#include <span>
#include <string>

namespace fuzz_checks {

// Returns an empty string when the checker's answer is consistent, or else what went wrong.
std::string CheckMidiInput(std::span<const std::uint8_t> bytes);

} // namespace fuzz_checks
