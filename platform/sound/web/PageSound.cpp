#include "PageSound.h"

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
    , device_(music_)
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
    return device_.Send(command, returnBuffer, returnLength);
}

std::uint32_t PageMusic::Load(const std::string& file, PageTune& tune)
{
    tune.url = PageUrl(file);
    if (tune.url.empty())
        return MCIERR_FILE_NOT_FOUND;
    tune.id = nextId_++;
    // Fetching at the open lets the tune be ready by the play that follows; a tune that
    // sounds is left to play on.
    if (!sounding_)
        Hold(tune);
    return 0;
}

void PageMusic::Play(const PageTune& tune)
{
    if (held_ != tune.id)
        Hold(tune);
    audio_.PlayMusicFromStart();
    sounding_ = true;
}

void PageMusic::Halt()
{
    audio_.StopMusic();
    sounding_ = false;
}

bool PageMusic::Ended(const PageTune& /*tune*/)
{
    // Only the tune last played is asked about, and it is the engine's.
    return !audio_.MusicPlaying();
}

void PageMusic::Unload(const PageTune& tune)
{
    if (held_ == tune.id) {
        audio_.CloseMusic();
        held_ = 0;
    }
}

void PageMusic::Hold(const PageTune& tune)
{
    // The engine answers false for a tune it already knows it cannot play; the desktop's
    // open would fail there, but the page learns of most failures only after the open has
    // answered, so every tune is treated alike: it plays silently, and its status says so.
    audio_.OpenMusic(tune.url);
    held_ = tune.id;
}

} // namespace platform
