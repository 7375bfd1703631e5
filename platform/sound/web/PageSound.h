#pragma once
// The sound services of the page: the WAV player and the MCI command strings over the page's
// Web Audio engine (Module.sound, platform/sound/web/sound.js). Every decision is made here, in
// plain C++: which alias is open and which one the engine holds, what "status <alias> mode"
// answers, and which file of the site a data name stands for. SoundServices_web.cpp only
// forwards the engine's calls to JavaScript, so these services are tested natively with an
// engine that records.
//
// The engine fetches and decodes in the background, so no call waits for the network: a
// sound the page cannot fetch or decode, or a page with no audio output, plays nothing, and
// every call still answers.

#include "MciCommand.h"
#include "SoundServices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The page's engine as these services see it: one effect and one tune at a time, each named
// by its site-relative URL.
class PageAudio {
public:
    virtual ~PageAudio() = default;
    // Plays the effect once (or until replaced, when it loops); a new effect replaces one
    // playing. False when the page already knows it cannot play it: an earlier fetch or
    // decode of it failed, or there is no audio output.
    virtual bool PlayEffect(const std::string& url, bool loop) = 0;
    virtual void StopEffect() = 0;
    // Holds this tune in place of any other and fetches it; nothing sounds yet. False as for
    // PlayEffect.
    virtual bool OpenMusic(const std::string& url) = 0;
    virtual void PlayMusicFromStart() = 0; // from its start, as soon as it is decoded
    virtual void StopMusic() = 0;
    virtual void CloseMusic() = 0;
    // From PlayMusicFromStart until the tune has played to its end, is stopped or closed, or
    // turns out not to play (it cannot be fetched or decoded, there is no audio output).
    virtual bool MusicPlaying() = 0;
};

// The site-relative URL of the file a name stands for, or "" for none. The page's program
// folder is the site's root: "data\\pi002.wav", "/data/pi002.wav" and "./data/pi002.wav" all
// give "data/pi002.wav". Browsers play no MIDI, so a ".mid" file is the tune rendered from it
// at build time: "data\\bgm.mid" gives "data/bgm.mp3". Every byte but the unreserved ones is
// percent-encoded, so that no name can become another site's address or a query.
std::string PageUrl(std::string_view name);

class PageSound final : public SoundServices {
public:
    explicit PageSound(std::unique_ptr<PageAudio> audio);

    // A page cannot wait for a sound without stopping itself: SND_SYNC plays in the
    // background too and returns at once. The answer is PlayEffect's; 0 for a name that is
    // no file of the site.
    int sndPlaySoundA(const char* path, unsigned flags) override;
    // Read by the reader the stand-in uses (MciCommand.h), so both answer alike. Opening
    // fetches the tune in the background: it answers 0 for any file of the site, and a tune
    // that turns out not to play answers "stopped" to its status.
    std::uint32_t mciSendStringA(const char* command, char* returnBuffer, unsigned returnLength,
        void* callbackWindow) override;

private:
    // The aliases, over the one tune the engine holds.
    class Music final : public MciSequencer {
    public:
        explicit Music(PageAudio& audio)
            : audio_(audio)
        { }
        std::uint32_t Open(const std::string& file, std::string_view alias) override;
        std::uint32_t PlayFromStart(std::string_view alias) override;
        std::uint32_t Stop(std::string_view alias) override;
        std::uint32_t Close(std::string_view alias) override;
        std::uint32_t IsStopped(std::string_view alias, bool& stopped) override;

    private:
        struct Device {
            std::string alias;
            std::string url;
            std::uint64_t id = 0;
            bool playing = false;
        };
        Device* Find(std::string_view alias);
        void Hold(const Device& device); // makes it the engine's tune

        PageAudio& audio_;
        std::vector<Device> devices_;
        std::uint64_t nextId_ = 1;
        std::uint64_t held_ = 0; // the device whose tune the engine holds, or 0
        std::uint64_t sounding_ = 0; // the device the engine was last told to play, or 0
    };

    std::unique_ptr<PageAudio> audio_;
    Music music_;
};

} // namespace platform
