#pragma once
#include <cstdint>
#include <vector>

namespace mediagen {

// Mono sound, samples in -1..1.
struct Sound {
    int sampleRate = 44100;
    std::vector<double> samples;
};

// A RIFF/WAVE file, 16-bit PCM mono. Samples are rounded and clamped to the 16-bit range.
std::vector<std::uint8_t> encodeWav(const Sound& sound);

} // namespace mediagen
