#include "WideText_win.h"

#include <windows.h>

#include <cstring>

namespace platform {

std::wstring WideFromUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(wide > 0 ? wide : 0), L'\0');
    if (wide > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), wide);
    return out;
}

void Utf8IntoBuffer(const std::wstring& text, char* buffer, unsigned length)
{
    if (buffer == nullptr || length == 0)
        return;
    std::string utf8;
    if (!text.empty()) {
        const int size = static_cast<int>(text.size());
        const int bytes
            = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
        if (bytes > 0)
            ::WideCharToMultiByte(
                CP_UTF8, 0, text.data(), size, utf8.data(), bytes, nullptr, nullptr);
    }
    std::size_t keep = std::min<std::size_t>(utf8.size(), length - 1);
    // Back off to the start of a character: a continuation byte is 10xxxxxx.
    while (
        keep > 0 && keep < utf8.size() && (static_cast<unsigned char>(utf8[keep]) & 0xC0) == 0x80)
        --keep;
    std::memcpy(buffer, utf8.data(), keep);
    buffer[keep] = '\0';
}

} // namespace platform
