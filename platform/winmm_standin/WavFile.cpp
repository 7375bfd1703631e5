#include "WavFile.h"

#include <algorithm>
#include <array>

namespace platform::standin {

namespace {

std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[at + i];
    return value;
}

bool IsId(std::span<const std::uint8_t> bytes, std::size_t at, const char (&name)[5])
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (bytes[at + i] != static_cast<std::uint8_t>(name[i]))
            return false;
    }
    return true;
}

// PCM, MS ADPCM, IEEE float, A-law, mu-law, IMA ADPCM, extensible.
constexpr std::array<std::uint16_t, 7> kDecodedFormats { 0x0001, 0x0002, 0x0003, 0x0006, 0x0007,
    0x0011, 0xFFFE };

} // namespace

std::optional<WavInfo> InspectWav(std::span<const std::uint8_t> file)
{
    if (file.size() > kMaxWavFileBytes || file.size() < 12 || !IsId(file, 0, "RIFF")
        || !IsId(file, 8, "WAVE"))
        return std::nullopt;

    WavInfo info;
    bool haveFormat = false;
    std::size_t at = 12;
    while (file.size() - at >= 8) {
        const std::uint32_t size = Le(file, at + 4, 4);
        const std::size_t body = at + 8;
        if (size > file.size() - body)
            return std::nullopt;
        if (IsId(file, at, "fmt ")) {
            if (size < 16)
                return std::nullopt;
            info.formatTag = static_cast<std::uint16_t>(Le(file, body, 2));
            info.channels = static_cast<std::uint16_t>(Le(file, body + 2, 2));
            info.sampleRate = Le(file, body + 4, 4);
            info.bytesPerSecond = Le(file, body + 8, 4);
            const std::uint32_t blockAlign = Le(file, body + 12, 2);
            if (std::find(kDecodedFormats.begin(), kDecodedFormats.end(), info.formatTag)
                    == kDecodedFormats.end()
                || info.channels == 0 || info.channels > 8 || info.sampleRate == 0
                || info.sampleRate > 384000 || info.bytesPerSecond == 0 || blockAlign == 0)
                return std::nullopt;
            haveFormat = true;
        } else if (IsId(file, at, "data")) {
            if (!haveFormat || size == 0)
                return std::nullopt;
            info.dataBytes = size;
            const std::uint64_t ms
                = (std::uint64_t { size } * 1000 + info.bytesPerSecond - 1) / info.bytesPerSecond;
            if (ms > kMaxWavDurationMs)
                return std::nullopt;
            info.durationMs = ms;
            return info;
        }
        at = body + size + (size & 1u); // chunks are padded to an even length
        if (at > file.size())
            break;
    }
    return std::nullopt;
}

} // namespace platform::standin
