#include "PageSound.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

bool IsUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

void AppendEncoded(std::string& url, std::string_view segment)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : segment) {
        if (IsUnreserved(c)) {
            url += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        url += '%';
        url += kHex[byte >> 4];
        url += kHex[byte & 0x0F];
    }
}

constexpr std::string_view kMidiExtension = ".mid";
constexpr std::string_view kMusicExtension = ".mp3"; // what the site's build renders it into

} // namespace

std::string PageUrl(std::string_view name)
{
    std::string url;
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t end = name.find_first_of("/\\", at);
        if (end == std::string_view::npos)
            end = name.size();
        std::string_view segment = name.substr(at, end - at);
        at = end + 1;
        // Leading, doubled and "." steps name no folder; dropping them also keeps a name
        // that starts with two slashes from reading as another site's address.
        if (segment.empty() || segment == ".")
            continue;
        const bool last = at > name.size();
        const bool midi = last && segment.size() > kMidiExtension.size()
            && EqualsIgnoringCase(
                segment.substr(segment.size() - kMidiExtension.size()), kMidiExtension);
        if (midi)
            segment.remove_suffix(kMidiExtension.size());
        if (!url.empty())
            url += '/';
        AppendEncoded(url, segment);
        if (midi)
            url += kMusicExtension;
    }
    return url;
}

PageSound::PageSound(std::unique_ptr<PageAudio> audio)
    : audio_(std::move(audio))
    , music_(*audio_)
{ }

int PageSound::sndPlaySoundA(const char* path, unsigned flags)
{
    if (path == nullptr) {
        audio_->StopEffect();
        return 1;
    }
    const std::string url = PageUrl(path);
    if (url.empty())
        return 0;
    return audio_->PlayEffect(url, (flags & SND_LOOP) != 0) ? 1 : 0;
}

std::uint32_t PageSound::mciSendStringA(
    const char* command, char* returnBuffer, unsigned returnLength, void* /*callbackWindow*/)
{
    std::string answer;
    const std::uint32_t result = RunMciCommand(music_, command != nullptr ? command : "", answer);
    CopyMciAnswer(answer, returnBuffer, returnLength);
    return result;
}

std::uint32_t PageSound::Music::Open(const std::string& file, std::string_view alias)
{
    if (Find(alias) != nullptr)
        return MCIERR_DUPLICATE_ALIAS;
    std::string url = PageUrl(file);
    if (url.empty())
        return MCIERR_FILE_NOT_FOUND;
    devices_.push_back({ std::string(alias), std::move(url), nextId_++ });
    // Fetching at the open lets the tune be ready by the play that follows; a tune that
    // sounds is left to play on.
    if (sounding_ == 0)
        Hold(devices_.back());
    return 0;
}

std::uint32_t PageSound::Music::PlayFromStart(std::string_view alias)
{
    Device* device = Find(alias);
    if (device == nullptr)
        return MCIERR_INVALID_DEVICE_NAME;
    // The engine plays one tune: starting this one replaces any other there.
    for (Device& other : devices_)
        other.playing = false;
    if (held_ != device->id)
        Hold(*device);
    audio_.PlayMusicFromStart();
    device->playing = true;
    sounding_ = device->id;
    return 0;
}

std::uint32_t PageSound::Music::Stop(std::string_view alias)
{
    Device* device = Find(alias);
    if (device == nullptr)
        return MCIERR_INVALID_DEVICE_NAME;
    device->playing = false;
    // Only the tune the engine was last told to play is heard; another leaves it alone.
    if (sounding_ == device->id) {
        audio_.StopMusic();
        sounding_ = 0;
    }
    return 0;
}

std::uint32_t PageSound::Music::Close(std::string_view alias)
{
    const std::uint32_t error = Stop(alias);
    if (error != 0)
        return error;
    const Device* device = Find(alias);
    if (held_ == device->id) {
        audio_.CloseMusic();
        held_ = 0;
    }
    std::erase_if(
        devices_, [alias](const Device& d) { return EqualsIgnoringCase(d.alias, alias); });
    return 0;
}

std::uint32_t PageSound::Music::IsStopped(std::string_view alias, bool& stopped)
{
    Device* device = Find(alias);
    if (device == nullptr)
        return MCIERR_INVALID_DEVICE_NAME;
    // Only the device that plays is the engine's, so only its answer is asked for.
    if (device->playing && !audio_.MusicPlaying())
        device->playing = false;
    stopped = !device->playing;
    return 0;
}

PageSound::Music::Device* PageSound::Music::Find(std::string_view alias)
{
    const auto it = std::find_if(devices_.begin(), devices_.end(),
        [alias](const Device& device) { return EqualsIgnoringCase(device.alias, alias); });
    return it == devices_.end() ? nullptr : &*it;
}

void PageSound::Music::Hold(const Device& device)
{
    // The engine answers false for a tune it already knows it cannot play; the desktop's
    // open would fail there, but the page learns of most failures only after the open has
    // answered, so every tune is treated alike: it plays silently, and its status says so.
    audio_.OpenMusic(device.url);
    held_ = device.id;
}

} // namespace platform
