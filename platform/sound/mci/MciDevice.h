#pragma once
// The MIDI sequencer device that the command strings drive, written once for every system
// without winmm: which aliases are open, which one plays, what each of the five commands does
// to them, and the error number and the answer each gives. A system only makes the music
// heard, through its MciOutput: our stand-in over SDL2_mixer (winmm_standin/Sequencer.h), the
// page over its Web Audio engine (web/PageSound.h). So every system answers the game alike,
// and the device's rules are tested once, over an output that records.
//
// Aliases are told apart without regard to case, as the keywords are. One tune sounds at a
// time: playing one silences any other. A tune that plays to its end (or turns out not to
// play) answers "stopped" to its status, and playing it again starts it over.

#include "MciCommand.h"
#include "SoundServices.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// What a system does for the device. Tune is what it keeps of the file an alias opened (the
// stand-in's checked bytes, the page's URL): the device holds it beside the alias and hands it
// back with every later call, so that no system keeps a table of aliases of its own.
template<class Tune> class MciOutput {
public:
    virtual ~MciOutput() = default;
    // The file of an alias being opened: 0 with the tune filled in, or the MCI error that leaves
    // the alias unopened (MCIERR_FILE_NOT_FOUND, MCIERR_INVALID_FILE). Opening makes no sound.
    virtual std::uint32_t Load(const std::string& file, Tune& tune) = 0;
    // Plays the tune from its start in place of whatever sounds.
    virtual void Play(const Tune& tune) = 0;
    // Silences the tune last played, which may have ended by itself meanwhile.
    virtual void Halt() = 0;
    // Whether the tune last played, not halted since, has fallen silent by itself: it played to
    // its end, or it turned out not to play.
    virtual bool Ended(const Tune& tune) = 0;
    // Its alias is closed; it was halted first if it sounded.
    virtual void Unload(const Tune& /*tune*/) { }
};

template<class Tune> class MciDevice {
public:
    explicit MciDevice(MciOutput<Tune>& output)
        : output_(output)
    { }

    // Carries out one command string. Returns 0 or an MCI error number; answer receives the
    // text answer ("playing" or "stopped" for a status, otherwise empty, errors included).
    std::uint32_t Send(std::string_view command, std::string& answer);

    // The same as mciSendStringA takes it: a null command reads as an empty one, and the answer
    // goes to the caller's buffer (CopyMciAnswer).
    std::uint32_t Send(const char* command, char* returnBuffer, unsigned returnLength)
    {
        std::string answer;
        const std::uint32_t error = Send(command != nullptr ? command : "", answer);
        CopyMciAnswer(answer, returnBuffer, returnLength);
        return error;
    }

private:
    struct Alias {
        std::string name;
        Tune tune;
        std::uint64_t id = 0; // of this open, so that a later open of the name is another
        bool playing = false; // since its play, until it is stopped, replaced or heard to end
    };

    Alias* Find(std::string_view name)
    {
        const auto it = std::find_if(aliases_.begin(), aliases_.end(),
            [name](const Alias& alias) { return EqualsIgnoringCase(alias.name, name); });
        return it == aliases_.end() ? nullptr : &*it;
    }
    std::uint32_t Open(const std::string& file, const std::string& name);
    void Play(Alias& alias);
    void Stop(Alias& alias);

    MciOutput<Tune>& output_;
    std::vector<Alias> aliases_;
    std::uint64_t nextId_ = 1;
    std::uint64_t sounding_ = 0; // the open whose tune the output was last told to play, or 0
};

template<class Tune>
std::uint32_t MciDevice<Tune>::Send(std::string_view command, std::string& answer)
{
    answer.clear();
    const MciParse parsed = ParseMciCommand(command);
    if (parsed.error != 0)
        return parsed.error;
    const MciCommand& c = parsed.command;
    if (c.verb == MciVerb::Open)
        return Open(c.file, c.alias);
    Alias* alias = Find(c.alias);
    if (alias == nullptr)
        return MCIERR_INVALID_DEVICE_NAME;
    switch (c.verb) {
    case MciVerb::Play:
        Play(*alias);
        break;
    case MciVerb::Stop:
        Stop(*alias);
        break;
    case MciVerb::Close: {
        Stop(*alias);
        output_.Unload(alias->tune);
        const std::uint64_t id = alias->id;
        std::erase_if(aliases_, [id](const Alias& open) { return open.id == id; });
        break;
    }
    case MciVerb::Status:
        // Only the alias that plays has a tune in the output to ask about.
        if (alias->playing && output_.Ended(alias->tune))
            alias->playing = false;
        answer = alias->playing ? "playing" : "stopped";
        break;
    case MciVerb::Open:
        break;
    }
    return 0;
}

template<class Tune>
std::uint32_t MciDevice<Tune>::Open(const std::string& file, const std::string& name)
{
    if (Find(name) != nullptr)
        return MCIERR_DUPLICATE_ALIAS;
    Tune tune {};
    if (const std::uint32_t error = output_.Load(file, tune); error != 0)
        return error;
    aliases_.push_back({ name, std::move(tune), nextId_++ });
    return 0;
}

template<class Tune> void MciDevice<Tune>::Play(Alias& alias)
{
    // The output plays one tune: starting this one replaces any other there.
    for (Alias& other : aliases_)
        other.playing = false;
    output_.Play(alias.tune);
    alias.playing = true;
    sounding_ = alias.id;
}

template<class Tune> void MciDevice<Tune>::Stop(Alias& alias)
{
    alias.playing = false;
    // Only the tune the output was last told to play is heard; another leaves it alone.
    if (sounding_ == alias.id) {
        output_.Halt();
        sounding_ = 0;
    }
}

} // namespace platform
