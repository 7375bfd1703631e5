#include "MidiWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mediagen {
namespace {
std::uint8_t byte(int value)
{
    if (value < 0 || value > 255)
        throw std::out_of_range("MIDI byte out of range");
    return static_cast<std::uint8_t>(value);
}

std::uint8_t dataByte(int value)
{
    return byte(std::clamp(value, 0, 127));
}

std::uint8_t status(int kind, int channel)
{
    if (channel < 0 || channel > 15)
        throw std::out_of_range("MIDI channel out of range");
    return byte(kind | channel);
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
}

void appendChunk(
    std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body)
{
    out.insert(out.end(), type, type + 4);
    appendBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}
} // namespace

void appendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    if (value > 0x0FFFFFFFu)
        throw std::out_of_range("delta time too large for a MIDI file");
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7Fu);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80u));
    out.push_back(groups[0]);
}

void MidiTrack::add(std::uint32_t tick, Order order, std::vector<std::uint8_t> bytes)
{
    events_.push_back(Event { tick, order, events_.size(), std::move(bytes) });
}

void MidiTrack::trackName(const std::string& name)
{
    std::vector<std::uint8_t> bytes { 0xFF, 0x03 };
    appendVariableLength(bytes, static_cast<std::uint32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    add(0, Order::Meta, std::move(bytes));
}

void MidiTrack::tempo(std::uint32_t tick, double beatsPerMinute)
{
    const auto microseconds
        = static_cast<std::uint32_t>(std::lround(60'000'000.0 / beatsPerMinute));
    std::vector<std::uint8_t> bytes { 0xFF, 0x51, 0x03 };
    appendBigEndian(bytes, microseconds, 3);
    add(tick, Order::Meta, std::move(bytes));
}

void MidiTrack::timeSignature(std::uint32_t tick, int numerator, int denominatorPowerOfTwo)
{
    add(tick, Order::Meta,
        { 0xFF, 0x58, 0x04, byte(numerator), byte(denominatorPowerOfTwo), 24, 8 });
}

void MidiTrack::programChange(std::uint32_t tick, int channel, int program)
{
    add(tick, Order::Control, { status(0xC0, channel), dataByte(program) });
}

void MidiTrack::controlChange(std::uint32_t tick, int channel, int controller, int value)
{
    add(tick, Order::Control, { status(0xB0, channel), dataByte(controller), dataByte(value) });
}

void MidiTrack::pitchBend(std::uint32_t tick, int channel, int value)
{
    value = std::clamp(value, 0, 16383);
    add(tick, Order::Control, { status(0xE0, channel), byte(value & 0x7F), byte(value >> 7) });
}

void MidiTrack::note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity)
{
    add(tick, Order::NoteOn, { status(0x90, channel), dataByte(key), dataByte(velocity) });
    // A note-on with velocity 0 ends the note and keeps the running status going.
    add(tick + length, Order::NoteOff, { status(0x90, channel), dataByte(key), 0 });
}

std::vector<std::uint8_t> MidiTrack::encode(std::uint32_t endTick) const
{
    std::vector<const Event*> sorted;
    for (const Event& event : events_)
        sorted.push_back(&event);
    std::sort(sorted.begin(), sorted.end(), [](const Event* a, const Event* b) {
        if (a->tick != b->tick)
            return a->tick < b->tick;
        if (a->order != b->order)
            return a->order < b->order;
        return a->sequence < b->sequence;
    });

    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    std::uint8_t runningStatus = 0;
    for (const Event* event : sorted) {
        appendVariableLength(body, event->tick - now);
        now = event->tick;
        const std::uint8_t first = event->bytes.front();
        if (first >= 0xF0) {
            runningStatus = 0; // meta and system events cancel running status
            body.insert(body.end(), event->bytes.begin(), event->bytes.end());
        } else if (first == runningStatus) {
            body.insert(body.end(), event->bytes.begin() + 1, event->bytes.end());
        } else {
            runningStatus = first;
            body.insert(body.end(), event->bytes.begin(), event->bytes.end());
        }
    }
    appendVariableLength(body, std::max(endTick, now) - now);
    body.insert(body.end(), { 0xFF, 0x2F, 0x00 });

    std::vector<std::uint8_t> chunk;
    appendChunk(chunk, "MTrk", body);
    return chunk;
}

std::vector<std::uint8_t> encodeMidiFile(
    int ticksPerQuarter, const std::vector<MidiTrack>& tracks, std::uint32_t endTick)
{
    if (tracks.empty() || tracks.size() > 0xFFFF || ticksPerQuarter <= 0
        || ticksPerQuarter > 0x7FFF)
        throw std::invalid_argument("bad MIDI file layout");
    std::vector<std::uint8_t> header;
    appendBigEndian(header, tracks.size() == 1 ? 0u : 1u, 2);
    appendBigEndian(header, static_cast<std::uint32_t>(tracks.size()), 2);
    appendBigEndian(header, static_cast<std::uint32_t>(ticksPerQuarter), 2);

    std::vector<std::uint8_t> file;
    appendChunk(file, "MThd", header);
    for (const MidiTrack& track : tracks) {
        const std::vector<std::uint8_t> chunk = track.encode(endTick);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

} // namespace mediagen
