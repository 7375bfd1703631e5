// Windows has the sound services itself: winmm's WAV player and MCI sequencer, given the very
// command strings the game sends. The wide forms are called, so that a path in any folder name
// reaches them whole; without a sound or MIDI device they fail and the game plays on silently.
#include "SoundServices.h"
#include "WideText_win.h"

#include <windows.h>

#include <mmsystem.h>

#include <cwchar>

namespace platform {

namespace {

class WinmmSound final : public SoundServices {
public:
    int sndPlaySoundA(const char* path, unsigned flags) override
    {
        if (path == nullptr)
            return ::sndPlaySoundW(nullptr, flags) != FALSE ? 1 : 0;
        const std::wstring wide = WideFromUtf8(path);
        return ::sndPlaySoundW(wide.c_str(), flags) != FALSE ? 1 : 0;
    }

    std::uint32_t mciSendStringA(const char* command, char* returnBuffer, unsigned returnLength,
        void* callbackWindow) override
    {
        const std::wstring wide = WideFromUtf8(command != nullptr ? command : "");
        std::wstring answer(returnLength, L'\0');
        const MCIERROR result
            = ::mciSendStringW(wide.c_str(), returnLength > 0 ? answer.data() : nullptr,
                returnLength, static_cast<HWND>(callbackWindow));
        answer.resize(std::wcslen(answer.c_str()));
        Utf8IntoBuffer(answer, returnBuffer, returnLength);
        return result;
    }
};

} // namespace

std::unique_ptr<SoundServices> SystemSoundServices()
{
    return std::make_unique<WinmmSound>();
}

} // namespace platform
