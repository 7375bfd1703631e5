// The MIDI file checker under arbitrary bytes.

#include "FuzzSupport.h"
#include "MidiCheck.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::Check(fuzz_checks::CheckMidiInput(std::span<const std::uint8_t>(data, size)));
    return 0;
}
