#include "MidiFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::standin {

namespace {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    { }

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool Byte(std::uint8_t& out)
    {
        if (AtEnd())
            return false;
        out = bytes_[pos_++];
        return true;
    }

    bool Skip(std::size_t count)
    {
        if (count > Remaining())
            return false;
        pos_ += count;
        return true;
    }

    bool Take(std::size_t count, std::span<const std::uint8_t>& out)
    {
        if (count > Remaining())
            return false;
        out = bytes_.subspan(pos_, count);
        pos_ += count;
        return true;
    }

    bool BigEndian(std::size_t count, std::uint32_t& out)
    {
        out = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b))
                return false;
            out = (out << 8) | b;
        }
        return true;
    }

    // A variable-length quantity: seven bits a byte, high bit set on all but the last,
    // at most four bytes.
    bool Quantity(std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b))
                return false;
            out = (out << 7) | (b & 0x7Fu);
            if ((b & 0x80u) == 0)
                return true;
        }
        return false;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

struct TempoChange {
    std::uint64_t tick = 0;
    std::uint32_t microsPerQuarter = 0;
};

constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;

bool IsChunkId(std::span<const std::uint8_t> id, const char (&name)[5])
{
    return std::equal(id.begin(), id.end(), name, name + 4,
        [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

bool IsPrintableId(std::span<const std::uint8_t> id)
{
    return std::all_of(id.begin(), id.end(), [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; });
}

std::size_t ChannelDataBytes(std::uint8_t status)
{
    const unsigned kind = status & 0xF0u;
    return (kind == 0xC0u || kind == 0xD0u) ? 1 : 2;
}

// The meta events whose length the synthesiser checks; others may be of any length.
bool MetaLengthAllowed(std::uint8_t type, std::uint32_t length)
{
    switch (type) {
    case 0x2F: // end of track
        return length == 0;
    case 0x51: // tempo
        return length == 3;
    case 0x54: // SMPTE offset
        return length == 5;
    case 0x58: // time signature
        return length == 4;
    case 0x59: // key signature
        return length == 2;
    default:
        return true;
    }
}

// Reads the events of one track. Running status is kept only across channel messages:
// a meta or system-exclusive event cancels it, as the file format says.
bool ReadTrack(
    std::span<const std::uint8_t> body, std::vector<TempoChange>& tempos, std::uint64_t& lastTick)
{
    ByteReader in(body);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!in.AtEnd()) {
        std::uint32_t delta = 0;
        if (!in.Quantity(delta))
            return false;
        tick += delta;
        std::uint8_t status = 0;
        if (!in.Byte(status))
            return false;
        lastTick = std::max(lastTick, tick);

        if (status < 0x80u) { // a data byte: running status
            if (running == 0)
                return false;
            if (ChannelDataBytes(running) == 2) {
                std::uint8_t second = 0;
                if (!in.Byte(second) || second >= 0x80u)
                    return false;
            }
            continue;
        }
        if (status < 0xF0u) { // a channel message
            running = status;
            for (std::size_t i = 0; i < ChannelDataBytes(status); ++i) {
                std::uint8_t data = 0;
                if (!in.Byte(data) || data >= 0x80u)
                    return false;
            }
            continue;
        }
        running = 0;
        if (status == 0xF0u) { // system exclusive
            std::uint32_t length = 0;
            if (!in.Quantity(length) || !in.Skip(length))
                return false;
            continue;
        }
        if (status != 0xFFu) // escapes and real-time bytes do not belong in a file
            return false;

        std::uint8_t type = 0;
        std::uint32_t length = 0;
        std::span<const std::uint8_t> data;
        if (!in.Byte(type) || type >= 0x80u || !in.Quantity(length)
            || !MetaLengthAllowed(type, length) || !in.Take(length, data))
            return false;
        if (type == 0x51) {
            const std::uint32_t micros
                = (std::uint32_t { data[0] } << 16) | (std::uint32_t { data[1] } << 8) | data[2];
            if (micros == 0)
                return false;
            tempos.push_back({ tick, micros });
        } else if (type == 0x2F) {
            return true; // whatever follows the end of the track is not read
        }
    }
    return true;
}

std::uint64_t LengthMs(
    std::vector<TempoChange>& tempos, std::uint64_t lastTick, std::uint16_t ticksPerQuarter)
{
    // Tempo changes of every track apply to the whole sequence; at one tick the change of
    // the later track is the one that stays.
    std::stable_sort(tempos.begin(), tempos.end(),
        [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    double micros = 0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = kDefaultMicrosPerQuarter;
    for (const TempoChange& change : tempos) {
        if (change.tick >= lastTick)
            break;
        micros += static_cast<double>(change.tick - tick) * tempo;
        tick = change.tick;
        tempo = change.microsPerQuarter;
    }
    micros += static_cast<double>(lastTick - tick) * tempo;
    const double ms = std::ceil(micros / ticksPerQuarter / 1000.0);
    if (ms >= static_cast<double>(kMaxMidiLengthMs))
        return kMaxMidiLengthMs;
    return static_cast<std::uint64_t>(ms);
}

} // namespace

std::optional<MidiInfo> InspectMidi(std::span<const std::uint8_t> file)
{
    if (file.size() > kMaxMidiFileBytes)
        return std::nullopt;
    ByteReader in(file);
    std::span<const std::uint8_t> id;
    std::uint32_t headerLength = 0, format = 0, tracks = 0, division = 0;
    if (!in.Take(4, id) || !IsChunkId(id, "MThd") || !in.BigEndian(4, headerLength)
        || headerLength != 6 || !in.BigEndian(2, format) || !in.BigEndian(2, tracks)
        || !in.BigEndian(2, division))
        return std::nullopt;
    if (format > 1 || tracks == 0 || tracks > kMaxMidiTracks || (format == 0 && tracks != 1))
        return std::nullopt;
    if (division == 0 || (division & 0x8000u) != 0) // no SMPTE timing
        return std::nullopt;

    MidiInfo info;
    info.format = static_cast<std::uint16_t>(format);
    info.trackCount = static_cast<std::uint16_t>(tracks);
    info.ticksPerQuarter = static_cast<std::uint16_t>(division);

    std::vector<TempoChange> tempos;
    std::uint32_t found = 0;
    while (found < tracks) {
        std::uint32_t length = 0;
        std::span<const std::uint8_t> body;
        if (!in.Take(4, id) || !in.BigEndian(4, length) || !in.Take(length, body))
            return std::nullopt;
        if (!IsChunkId(id, "MTrk")) {
            if (!IsPrintableId(id))
                return std::nullopt;
            continue; // a chunk of another kind is passed over
        }
        if (!ReadTrack(body, tempos, info.lastTick))
            return std::nullopt;
        ++found;
    }
    info.lengthMs = LengthMs(tempos, info.lastTick, info.ticksPerQuarter);
    return info;
}

} // namespace platform::standin
