#pragma once
// The sound services of the page: the WAV player and the MCI command strings over the page's
// Web Audio engine (Module.sound, platform/sound/web/sound.js). Every decision is made in plain
// C++: the command strings by the device every system without winmm shares (MciDevice.h), and
// here which tune the engine holds and which file of the site a data name stands for.
// SoundServices_web.cpp only forwards the engine's calls to JavaScript, so these services are
// tested natively with an engine that records.
//
// The engine fetches and decodes in the background, so no call waits for the network: a
// sound the page cannot fetch or decode, or a page with no audio output, plays nothing, and
// every call still answers.

#include "MciDevice.h"
#include "SoundServices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

// A tune of the site, as the device's output on the page keeps it.
struct PageTune {
    std::string url;
    std::uint64_t id = 0; // of its open: two aliases of one file are two tunes
};

// The device's output on the page: the engine holds one tune at a time and fetches it as it
// takes it. Opening a file answers 0 for any file of the site, and a tune that turns out not to
// play ends at once, so its status answers "stopped".
class PageMusic final : public MciOutput<PageTune> {
public:
    explicit PageMusic(PageAudio& audio)
        : audio_(audio)
    { }
    std::uint32_t Load(const std::string& file, PageTune& tune) override;
    void Play(const PageTune& tune) override;
    void Halt() override;
    bool Ended(const PageTune& tune) override;
    void Unload(const PageTune& tune) override;

private:
    void Hold(const PageTune& tune); // makes it the engine's tune

    PageAudio& audio_;
    std::uint64_t nextId_ = 1;
    std::uint64_t held_ = 0; // the tune the engine holds, or 0
    bool sounding_ = false; // the engine was told to play, and not to stop since
};

class PageSound final : public SoundServices {
public:
    explicit PageSound(std::unique_ptr<PageAudio> audio);

    // A page cannot wait for a sound without stopping itself: SND_SYNC plays in the
    // background too and returns at once. The answer is PlayEffect's; 0 for a name that is
    // no file of the site.
    int sndPlaySoundA(const char* path, unsigned flags) override;
    std::uint32_t mciSendStringA(const char* command, char* returnBuffer, unsigned returnLength,
        void* callbackWindow) override;

private:
    std::unique_ptr<PageAudio> audio_;
    PageMusic music_;
    MciDevice<PageTune> device_;
};

} // namespace platform
