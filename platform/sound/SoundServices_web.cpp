// The page's sound services: PageSound decides, and the page's Web Audio engine
// (Module.sound, platform/sound/web/sound.js) plays. Each call only forwards to the engine; one
// that finds no engine, or an engine that throws, answers as a page with no audio output would, so
// that the game plays on silently. Names are quoted, so that a minifier leaves them whole.

#include "PageSound.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

// clang-format off
EM_JS(int, kf_sound_play_effect, (const char* url, int loop), {
    try {
        return Module['sound']['playEffect'](UTF8ToString(url), loop !== 0) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, kf_sound_stop_effect, (), {
    try { Module['sound']['stopEffect'](); } catch (e) { }
});
EM_JS(int, kf_sound_open_music, (const char* url), {
    try {
        return Module['sound']['openMusic'](UTF8ToString(url)) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, kf_sound_play_music_from_start, (), {
    try { Module['sound']['playMusicFromStart'](); } catch (e) { }
});
EM_JS(void, kf_sound_stop_music, (), {
    try { Module['sound']['stopMusic'](); } catch (e) { }
});
EM_JS(void, kf_sound_close_music, (), {
    try { Module['sound']['closeMusic'](); } catch (e) { }
});
EM_JS(int, kf_sound_music_playing, (), {
    try {
        return Module['sound']['musicPlaying']() ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace platform {

namespace {

class ScriptAudio final : public PageAudio {
public:
    bool PlayEffect(const std::string& url, bool loop) override
    {
        return kf_sound_play_effect(url.c_str(), loop ? 1 : 0) != 0;
    }
    void StopEffect() override { kf_sound_stop_effect(); }
    bool OpenMusic(const std::string& url) override
    {
        return kf_sound_open_music(url.c_str()) != 0;
    }
    void PlayMusicFromStart() override { kf_sound_play_music_from_start(); }
    void StopMusic() override { kf_sound_stop_music(); }
    void CloseMusic() override { kf_sound_close_music(); }
    bool MusicPlaying() override { return kf_sound_music_playing() != 0; }
};

} // namespace

std::unique_ptr<SoundServices> SystemSoundServices()
{
    return std::make_unique<PageSound>(std::make_unique<ScriptAudio>());
}

} // namespace platform
