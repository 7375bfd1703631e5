#include "M_Function.h"

#include "SoundServices.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// The sound services take a path as UTF-8 text on Windows and as its own bytes elsewhere.
std::string Text(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return { text.begin(), text.end() };
}

std::filesystem::path FromText(const std::string& text)
{
    return std::u8string(text.begin(), text.end());
}

} // namespace

M_Function::M_Function(std::filesystem::path folder, platform::SoundServices& sound)
    : folder_(std::move(folder))
    , appPath_(Text(folder_))
    , sound_(sound)
{
    while (appPath_.size() > 1 && appPath_.back() == kSeparator
        && appPath_[appPath_.size() - 2] == kSeparator)
        appPath_.pop_back();
    if (appPath_.empty() || appPath_.back() != kSeparator)
        appPath_ += kSeparator;
}

std::filesystem::path M_Function::NativePath(const std::string& path) const
{
    const bool inFolder = path.starts_with(appPath_);
    std::string name = inFolder ? path.substr(appPath_.size()) : path;
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::filesystem::path native = FromText(name).make_preferred();
    return inFolder ? folder_ / native : native;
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
    const int result = sound_.sndPlaySoundA(Text(NativePath(path)).c_str(), flags);
    return static_cast<std::int16_t>(result != 0 ? 1 : 0);
}

void M_Function::PlayMidi(const std::string& path)
{
    Mci("stop midifile ");
    Mci("close midifile");
    if (path.empty())
        return;
    Mci("open \"" + Text(NativePath(path)) + "\" type sequencer alias midifile");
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
