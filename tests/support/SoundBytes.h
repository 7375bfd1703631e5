#pragma once
// Small MIDI and WAV files built byte by byte. Plain C++ (no test framework), so that the fuzz
// checks build their sample files with the same pieces as the tests.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace sound_bytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes BigEndian(std::uint32_t value, int bytes)
{
    Bytes out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

inline Bytes LittleEndian(std::uint32_t value, int bytes)
{
    Bytes out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

// A variable-length quantity.
inline Bytes Vlq(std::uint32_t value)
{
    Bytes out { static_cast<std::uint8_t>(value & 0x7F) };
    while ((value >>= 7) != 0)
        out.insert(out.begin(), static_cast<std::uint8_t>((value & 0x7F) | 0x80));
    return out;
}

// An event: delta time, then the bytes as given.
inline Bytes Ev(std::uint32_t delta, Bytes bytes)
{
    return Join({ Vlq(delta), bytes });
}
inline Bytes Tempo(std::uint32_t delta, std::uint32_t microsPerQuarter)
{
    return Ev(delta, Join({ { 0xFF, 0x51, 0x03 }, BigEndian(microsPerQuarter, 3) }));
}
inline Bytes EndOfTrack(std::uint32_t delta)
{
    return Ev(delta, { 0xFF, 0x2F, 0x00 });
}

inline Bytes Chunk(const std::string& id, const Bytes& body)
{
    return Join({ Text(id), BigEndian(static_cast<std::uint32_t>(body.size()), 4), body });
}

inline Bytes Header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division)
{
    return Chunk(
        "MThd", Join({ BigEndian(format, 2), BigEndian(tracks, 2), BigEndian(division, 2) }));
}

// A whole file: the header, then one MTrk chunk for each track body.
inline Bytes Smf(std::uint16_t format, std::uint16_t division, std::vector<Bytes> tracks)
{
    Bytes file = Header(format, static_cast<std::uint16_t>(tracks.size()), division);
    for (const Bytes& track : tracks) {
        const Bytes chunk = Chunk("MTrk", track);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

// One second at the default tempo: a loud piano chord held for two quarters.
inline Bytes ChordSecond()
{
    return Smf(0, 480,
        { Join({ Ev(0, { 0xC0, 0x00 }), Ev(0, { 0x90, 60, 127 }), Ev(0, { 64, 127 }),
            Ev(0, { 67, 127 }), Ev(960, { 0x80, 60, 0 }), Ev(0, { 64, 0 }), Ev(0, { 67, 0 }),
            EndOfTrack(0) }) });
}

// A 16-bit PCM WAV file.
inline Bytes PcmWav(
    const std::vector<std::int16_t>& samples, std::uint32_t rate, std::uint16_t channels)
{
    Bytes data;
    for (std::int16_t s : samples) {
        const Bytes le = LittleEndian(static_cast<std::uint16_t>(s), 2);
        data.insert(data.end(), le.begin(), le.end());
    }
    const std::uint32_t blockAlign = channels * 2u;
    const Bytes fmt = Join({ LittleEndian(1, 2), LittleEndian(channels, 2), LittleEndian(rate, 4),
        LittleEndian(rate * blockAlign, 4), LittleEndian(blockAlign, 2), LittleEndian(16, 2) });
    const Bytes body = Join({ Text("WAVE"), Text("fmt "), LittleEndian(16, 4), fmt, Text("data"),
        LittleEndian(static_cast<std::uint32_t>(data.size()), 4), data });
    return Join({ Text("RIFF"), LittleEndian(static_cast<std::uint32_t>(body.size()), 4), body });
}

// A mono sine tone.
inline Bytes ToneWav(std::uint32_t ms, double hz = 440.0, std::uint32_t rate = 22050)
{
    std::vector<std::int16_t> samples(rate * ms / 1000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(
            12000.0 * std::sin(2.0 * 3.141592653589793 * hz * static_cast<double>(i) / rate));
    return PcmWav(samples, rate, 1);
}

// Writes a file, making the folders it goes in, and returns its full name.
inline std::string WriteFile(const std::filesystem::path& file, const Bytes& bytes)
{
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

} // namespace sound_bytes
