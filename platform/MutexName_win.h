#pragma once
// The name of a mutex of the session that stands for a file or folder: the same for every
// spelling of its path (Windows does not tell names apart by case), and short whatever the
// path's length.

#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

inline std::wstring MutexName(const std::wstring& prefix, const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec).lexically_normal();
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (wchar_t c : absolute.wstring()) {
        hash ^= static_cast<std::uint64_t>(std::towlower(c));
        hash *= 1099511628211ULL;
    }
    return L"Local\\" + prefix + std::to_wstring(hash);
}

} // namespace platform
