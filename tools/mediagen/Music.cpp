// さくらさくら, the traditional koto piece, arranged for shakuhachi, koto, shamisen, a warm pad
// and a soft taiko. The score is written in A (the tune's usual notation: A B C E F) and sounds
// a fourth higher, in the koto's home tuning on D.
//
// A bar is a string of notes: a pitch such as "a4" or "c#5" (several joined with '+' sound
// together), or 'r' for a rest, followed by its length: w h q e s (whole to sixteenth), '.'
// for dotted. A trailing '~' ties a note into the next note of the same pitch.
#include "Media.h"
#include "MidiWriter.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mediagen {
namespace {
constexpr int ticksPerQuarter = 480;
constexpr std::uint32_t ticksPerBar = 4 * ticksPerQuarter;
constexpr int transpose = 5;
constexpr double tempo = 72.0;
constexpr double finalBarTempo = 63.0; // a small broadening before the piece starts over

// Accompaniment figures, one bar each.
constexpr const char* rest = "rw";
constexpr const char* kotoA = "a2+e3q a3e b3e c4q b3e e3e";
constexpr const char* kotoA2 = "a2+e3e a3e e4e a3e b3e e4e c4e e4e";
constexpr const char* kotoF = "f2+c3q f3e a3e c4q a3e f3e";
constexpr const char* kotoE = "e2+b2q e3e f3e b3q f3e e3e";
constexpr const char* padA = "a2+e3+b3w";
constexpr const char* padATied = "a2~+e3~+b3~w";
constexpr const char* padF = "f2+c3+e3w";
constexpr const char* padE = "e2+b2+e3w";
constexpr const char* padETied = "e2~+b2~+e3~w";
constexpr const char* shamisenA = "a3q. e3e a3q rq";
constexpr const char* shamisenF = "f3q. c3e f3q rq";
constexpr const char* shamisenE = "e3q. b2e e3q rq";
constexpr const char* taiko = "a1q rq rh";
constexpr const char* taikoPickup = "a1q rq rq a1e a1e";

struct Voice {
    const char* name;
    int channel;
    int program;
    int volume;
    int pan;
    int reverb;
    int velocity;
    double articulation; // share of the written length that sounds
    bool breathes; // shakuhachi-style scoop into long notes, and vibrato as they grow
    std::vector<const char*> bars;
};

// Bars 1-2 introduce the koto alone, 3-16 are the tune, 17-18 let the koto echo its close.
const std::vector<Voice> voices {
    { "Shakuhachi", 0, 77, 104, 60, 64, 92, 0.94, true,
        {
            rest, rest, //
            "a4q a4q b4h", "a4q a4q b4h", "a4q b4q c5q b4q", "a4q b4e a4e f4h", //
            "e4q c4q e4q f4q", "e4q e4e c4e b3h", "a4q b4q c5q b4q", "a4q b4e a4e f4h", //
            "e4q c4q e4q f4q", "e4q e4e c4e b3h", "a4q a4q b4h", "a4q a4q b4h", //
            "e4q f4q b4e a4e f4q", "e4w", //
            rest, rest, //
        } },
    { "Koto", 1, 107, 96, 44, 50, 72, 1.0, false,
        {
            "e3s f3s a3s b3s c4s e4s f4s a4s b4h", "a4e f4e e4q e3+b3+e4h", //
            kotoA, kotoA, kotoA, kotoF, kotoE, kotoE, kotoA, kotoF, kotoE, kotoE, kotoA2, kotoA2,
            kotoE, "e2+b2+e3q b3e e4e b3q e3q", //
            "e3+e4q f4q b4e a4e f4q", "e2+b2+e3+e4w", //
        } },
    { "Pad", 2, 89, 62, 64, 80, 40, 1.0, false,
        {
            rest, rest, //
            padATied, padATied, padA, padF, padETied, padE, padA, padF, padETied, padE, padATied,
            padA, padETied, padETied, padETied, padE, //
        } },
    { "Shamisen", 3, 106, 96, 86, 40, 84, 0.6, false,
        {
            rest, rest, rest, rest, rest, rest, rest, rest, //
            shamisenA, shamisenF, shamisenE, shamisenE, shamisenA, shamisenA, shamisenE,
            "e3q rq rh", //
            rest, rest, //
        } },
    { "Taiko", 4, 116, 84, 64, 50, 60, 0.5, false,
        {
            taiko, rest, rest, rest, rest, rest, rest, rest, //
            taiko, taikoPickup, taiko, taikoPickup, taiko, taikoPickup, taiko, taiko, //
            rest, taiko, //
        } },
};

struct Note {
    std::uint32_t start;
    std::uint32_t length;
    int key;
    bool tied;
};

[[noreturn]] void badScore(std::string_view bar, const std::string& why)
{
    throw std::logic_error("score bar \"" + std::string(bar) + "\": " + why);
}

int parseKey(std::string_view bar, std::string_view pitch)
{
    static constexpr std::string_view letters = "cdefgab";
    static constexpr int semitones[] = { 0, 2, 4, 5, 7, 9, 11 };
    if (pitch.size() < 2 || letters.find(pitch[0]) == std::string_view::npos)
        badScore(bar, "bad pitch " + std::string(pitch));
    int key = semitones[letters.find(pitch[0])];
    std::size_t i = 1;
    if (pitch[i] == '#') {
        ++key;
        ++i;
    }
    if (i + 1 != pitch.size() || pitch[i] < '0' || pitch[i] > '9')
        badScore(bar, "bad octave in " + std::string(pitch));
    return 12 * (pitch[i] - '0' + 1) + key + transpose;
}

std::uint32_t parseLength(std::string_view bar, std::string_view text)
{
    static constexpr std::string_view letters = "whqes";
    const std::size_t which = text.empty() ? std::string_view::npos : letters.find(text[0]);
    if (which == std::string_view::npos || text.size() > 2 || (text.size() == 2 && text[1] != '.'))
        badScore(bar, "bad length " + std::string(text));
    const std::uint32_t length = ticksPerBar >> which;
    return text.size() == 2 ? length * 3 / 2 : length;
}

// Appends the notes of one bar starting at barStart; the bar must fill exactly four beats.
void parseBar(std::string_view bar, std::uint32_t barStart, std::vector<Note>& notes)
{
    std::uint32_t at = barStart;
    std::size_t position = 0;
    while (position < bar.size()) {
        const std::size_t end = std::min(bar.find(' ', position), bar.size());
        std::string_view token = bar.substr(position, end - position);
        position = end + 1;
        if (token.empty())
            continue;
        const std::size_t lengthAt = token.find_last_of("0123456789~r") + 1;
        const std::uint32_t length = parseLength(bar, token.substr(lengthAt));
        token = token.substr(0, lengthAt);
        if (token != "r") {
            for (std::size_t from = 0; from <= token.size();) {
                const std::size_t plus = std::min(token.find('+', from), token.size());
                std::string_view pitch = token.substr(from, plus - from);
                const bool tied = !pitch.empty() && pitch.back() == '~';
                if (tied)
                    pitch.remove_suffix(1);
                notes.push_back(Note { at, length, parseKey(bar, pitch), tied });
                from = plus + 1;
            }
        }
        at += length;
    }
    if (at - barStart != ticksPerBar)
        badScore(bar, "does not fill four beats");
}

// Joins each tied note with the note of the same pitch that starts where it ends.
std::vector<Note> joinTies(std::vector<Note> notes)
{
    std::vector<Note> joined;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        Note note = notes[i];
        if (note.length == 0)
            continue;
        while (note.tied) {
            note.tied = false;
            for (std::size_t j = i + 1; j < notes.size(); ++j) {
                if (notes[j].length != 0 && notes[j].key == note.key
                    && notes[j].start == note.start + note.length) {
                    note.length += notes[j].length;
                    note.tied = notes[j].tied;
                    notes[j].length = 0;
                    break;
                }
            }
        }
        joined.push_back(note);
    }
    return joined;
}

int accent(std::uint32_t tick)
{
    const std::uint32_t inBar = tick % ticksPerBar;
    if (inBar == 0)
        return 10;
    if (inBar == 2 * ticksPerQuarter)
        return 5;
    return inBar % ticksPerQuarter == 0 ? 0 : -6;
}

MidiTrack performVoice(const Voice& voice)
{
    std::vector<Note> notes;
    for (std::size_t bar = 0; bar < voice.bars.size(); ++bar)
        parseBar(voice.bars[bar], static_cast<std::uint32_t>(bar) * ticksPerBar, notes);
    notes = joinTies(std::move(notes));

    MidiTrack track;
    const int ch = voice.channel;
    track.trackName(voice.name);
    track.programChange(0, ch, voice.program);
    track.controlChange(0, ch, 7, voice.volume);
    track.controlChange(0, ch, 10, voice.pan);
    track.controlChange(0, ch, 91, voice.reverb);
    track.controlChange(0, ch, 93, 0);
    track.controlChange(0, ch, 1, 0);
    track.pitchBend(0, ch, 8192);
    for (const Note& note : notes) {
        const auto sounding = static_cast<std::uint32_t>(note.length * voice.articulation);
        track.note(note.start, sounding, ch, note.key, voice.velocity + accent(note.start));
        if (!voice.breathes || note.length < 2 * ticksPerQuarter)
            continue;
        // Rise into the note from a little under the pitch, then let vibrato grow and fade.
        constexpr int scoop[] = { 6900, 7500, 7950, 8192 };
        for (std::uint32_t step = 0; step < 4; ++step)
            track.pitchBend(note.start + step * ticksPerQuarter / 8, ch, scoop[step]);
        for (std::uint32_t step = 1; step <= 4; ++step)
            track.controlChange(
                note.start + step * note.length / 6, ch, 1, static_cast<int>(12 * step));
        track.controlChange(note.start + sounding, ch, 1, 0);
    }
    return track;
}
} // namespace

std::vector<std::uint8_t> composeBackgroundMusic()
{
    std::size_t barCount = 0;
    for (const Voice& voice : voices)
        barCount = std::max(barCount, voice.bars.size());
    const auto endTick = static_cast<std::uint32_t>(barCount) * ticksPerBar;

    std::vector<MidiTrack> tracks(1);
    tracks[0].trackName("Kotonoha Fuda - Sakura");
    tracks[0].timeSignature(0, 4, 2);
    tracks[0].tempo(0, tempo);
    tracks[0].tempo(endTick - ticksPerBar, finalBarTempo);
    for (const Voice& voice : voices)
        tracks.push_back(performVoice(voice));
    return encodeMidiFile(ticksPerQuarter, tracks, endTick);
}

} // namespace mediagen
