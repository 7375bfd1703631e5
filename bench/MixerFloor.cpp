#include "MixerFloor.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

std::string DataFile(const char* name)
{
    char exe[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string("./x");
    return dir.substr(0, dir.rfind('/')) + "/data/" + name;
}

bool PlayThroughMixer(bool effect)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        return false;
    Mix_Init(MIX_INIT_MID);
    Mix_SetSoundFonts("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0)
        return false;
    Mix_Music* music = Mix_LoadMUS(DataFile("bgm.mid").c_str());
    if (music == nullptr || Mix_PlayMusic(music, 1) != 0)
        return false;
    if (!effect)
        return true;
    Mix_Chunk* chunk = Mix_LoadWAV(DataFile("pi002.wav").c_str());
    return chunk != nullptr && Mix_PlayChannel(-1, chunk, 0) >= 0;
}

const char* MixerError()
{
    return SDL_GetError();
}

bool MixerMusicPlaying()
{
    return Mix_PlayingMusic() != 0;
}
