#include "M_Function.h"

#include "AppDir.h"
#include "Audio.h"
#include "NativePath.h"

#include <algorithm>
#include <cctype>

namespace M_Function {
namespace {

Services g_services = DefaultServices();

platform::SoundSystem& Sound()
{
    static platform::SoundSystem sound;
    return sound;
}
std::uint32_t SoundMci(const char* command, char* buffer, unsigned length, void* window)
{
    return Sound().mciSendStringA(command, buffer, length, window);
}
int SoundWav(const char* path, unsigned flags)
{
    return Sound().sndPlaySoundA(path, flags);
}

std::uint32_t Mci(const std::string& command, char* buffer = nullptr, unsigned length = 0)
{
    return g_services.mciSendString(command.c_str(), buffer, length, nullptr);
}

} // namespace

Services DefaultServices()
{
    return { &SoundMci, &SoundWav };
}

void SetServices(const Services& services)
{
    g_services = services;
}

std::string GetAppPath()
{
    std::string path = platform::ExecutableDirectory();
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::int16_t PlaySoundFile(const std::string& path, std::int16_t mode)
{
    unsigned flags = platform::SND_SYNC;
    if (mode == 0)
        flags = platform::SND_ASYNC | platform::SND_NODEFAULT | platform::SND_LOOP;
    else if (mode > 0)
        flags = platform::SND_ASYNC | platform::SND_NODEFAULT;
    const int result = g_services.sndPlaySound(NativePath(path).c_str(), flags);
    return static_cast<std::int16_t>(result != 0 ? 1 : 0);
}

void PlayMidi(const std::string& path)
{
    Mci("stop midifile ");
    Mci("close midifile");
    if (path.empty())
        return;
    Mci("open \"" + NativePath(path).string() + "\" type sequencer alias midifile");
    Mci("play midifile from 0");
}

void CheckMidiLoop()
{
    char mode[17] = "                "; // 16 blanks
    if (Mci("status midifile mode", mode, 15) == platform::MCIERR_INVALID_DEVICE_NAME)
        return;
    std::string head(mode, std::find(mode, mode + 7, '\0'));
    std::transform(head.begin(), head.end(), head.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (head == "STOPPED")
        Mci("play midifile from 0");
}

} // namespace M_Function
