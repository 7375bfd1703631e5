#include "M_Function.h"

#include "Audio.h"

#include <algorithm>
#include <cctype>
#include <utility>

M_Function::M_Function(std::string appPath, platform::SoundServices& sound)
    : appPath_(std::move(appPath))
    , sound_(sound)
{
    if (appPath_.empty() || appPath_.back() != '/')
        appPath_ += '/';
}

std::filesystem::path M_Function::NativePath(const std::string& path) const
{
    const std::size_t nameStart = path.starts_with(appPath_) ? appPath_.size() : 0;
    std::string native = path;
    std::replace(native.begin() + static_cast<std::ptrdiff_t>(nameStart), native.end(), '\\', '/');
    return native;
}

std::uint32_t M_Function::Mci(const std::string& command, char* buffer, unsigned length)
{
    return sound_.mciSendStringA(command.c_str(), buffer, length, nullptr);
}

std::int16_t M_Function::PlaySoundFile(const std::string& path, std::int16_t mode)
{
    unsigned flags = platform::SND_SYNC;
    if (mode == 0)
        flags = platform::SND_ASYNC | platform::SND_NODEFAULT | platform::SND_LOOP;
    else if (mode > 0)
        flags = platform::SND_ASYNC | platform::SND_NODEFAULT;
    const int result = sound_.sndPlaySoundA(NativePath(path).c_str(), flags);
    return static_cast<std::int16_t>(result != 0 ? 1 : 0);
}

void M_Function::PlayMidi(const std::string& path)
{
    Mci("stop midifile ");
    Mci("close midifile");
    if (path.empty())
        return;
    Mci("open \"" + NativePath(path).string() + "\" type sequencer alias midifile");
    Mci("play midifile from 0");
}

void M_Function::CheckMidiLoop()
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
