#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mediagen {
namespace {
void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu));
}

void appendTag(std::vector<std::uint8_t>& out, const char* tag)
{
    // Byte by byte: an insert of the range draws a false -Wstringop-overflow from GCC 12 at -O3.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}
} // namespace

std::vector<std::uint8_t> encodeWav(const Sound& sound)
{
    constexpr std::uint32_t channels = 1;
    constexpr std::uint32_t bytesPerSample = 2;
    if (sound.sampleRate <= 0)
        throw std::invalid_argument("bad sample rate");
    const auto rate = static_cast<std::uint32_t>(sound.sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * bytesPerSample);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    appendTag(out, "RIFF");
    appendLittleEndian(out, 36 + dataBytes, 4);
    appendTag(out, "WAVE");
    appendTag(out, "fmt ");
    appendLittleEndian(out, 16, 4);
    appendLittleEndian(out, 1, 2); // PCM
    appendLittleEndian(out, channels, 2);
    appendLittleEndian(out, rate, 4);
    appendLittleEndian(out, rate * channels * bytesPerSample, 4);
    appendLittleEndian(out, channels * bytesPerSample, 2);
    appendLittleEndian(out, 8 * bytesPerSample, 2);
    appendTag(out, "data");
    appendLittleEndian(out, dataBytes, 4);
    for (double sample : sound.samples) {
        const long value = std::clamp(std::lround(sample * 32767.0), -32768L, 32767L);
        appendLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)), 2);
    }
    return out;
}

} // namespace mediagen
