#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

// One track of a Standard MIDI File. Events are added at absolute ticks in any order; encode()
// sorts them (note-offs first, then controls, then note-ons at the same tick) and writes delta
// times with running status.
class MidiTrack {
public:
    void trackName(const std::string& name);
    void tempo(std::uint32_t tick, double beatsPerMinute);
    void timeSignature(std::uint32_t tick, int numerator, int denominatorPowerOfTwo);
    void programChange(std::uint32_t tick, int channel, int program);
    void controlChange(std::uint32_t tick, int channel, int controller, int value);
    void pitchBend(std::uint32_t tick, int channel, int value); // 0..16383, 8192 is centre
    void note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);

    // The MTrk chunk, closed by End of Track at endTick (or at the last event if later).
    std::vector<std::uint8_t> encode(std::uint32_t endTick) const;

private:
    enum class Order { Meta, NoteOff, Control, NoteOn };
    struct Event {
        std::uint32_t tick;
        Order order;
        std::size_t sequence;
        std::vector<std::uint8_t> bytes;
    };
    void add(std::uint32_t tick, Order order, std::vector<std::uint8_t> bytes);

    std::vector<Event> events_;
};

// A format 1 file (format 0 when there is a single track).
std::vector<std::uint8_t> encodeMidiFile(
    int ticksPerQuarter, const std::vector<MidiTrack>& tracks, std::uint32_t endTick);

void appendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value);

} // namespace mediagen
