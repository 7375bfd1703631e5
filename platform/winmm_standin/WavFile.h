#pragma once
// Checks a RIFF WAVE file before it reaches the mixer and tells how long it plays.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::standin {

// Effects larger or longer than these are not played.
inline constexpr std::size_t kMaxWavFileBytes = std::size_t { 16 } * 1024 * 1024;
inline constexpr std::uint64_t kMaxWavDurationMs = std::uint64_t { 5 } * 60 * 1000;

struct WavInfo {
    std::uint16_t formatTag = 0; // 1 PCM, 3 float, 0xFFFE extensible, or a compressed kind
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bytesPerSecond = 0;
    std::uint32_t dataBytes = 0;
    std::uint64_t durationMs = 0; // rounded up
};

// Accepts a RIFF WAVE file with a usable "fmt " chunk of a kind the mixer decodes and a
// non-empty "data" chunk, both inside the file.
std::optional<WavInfo> InspectWav(std::span<const std::uint8_t> file);

} // namespace platform::standin
