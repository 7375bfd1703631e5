#include "MutexName_win.h"

#include "SystemHandle_win.h"

#include <windows.h>

#include <cstdint>

namespace platform {
namespace {

// A handle on `existing` that reads nothing and stands in no one's way; a folder too.
SystemHandle OpenToName(const std::filesystem::path& existing)
{
    const HANDLE handle
        = ::CreateFileW(existing.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return Owned(handle);
}

std::optional<std::wstring> NameOf(const SystemHandle& handle, DWORD form)
{
    const HANDLE h = Handle(handle);
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size
            = ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), form);
        if (size == 0)
            return std::nullopt;
        if (size < name.size()) {
            name.resize(size);
            return name;
        }
        name.resize(size); // too small: the size asked for, with its terminating zero
    }
}

} // namespace

std::optional<std::filesystem::path> FinalName(const std::filesystem::path& existing)
{
    const SystemHandle handle = OpenToName(existing);
    if (!handle)
        return std::nullopt;
    std::optional<std::wstring> name = NameOf(handle, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (!name)
        return std::nullopt;
    // "\\?\C:\..." and "\\?\UNC\server\share\...": the plain forms are what the rest takes.
    constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
    constexpr std::wstring_view kLong = L"\\\\?\\";
    if (name->starts_with(kUnc))
        return L"\\\\" + name->substr(kUnc.size());
    if (name->starts_with(kLong))
        return name->substr(kLong.size());
    return *name;
}

std::optional<std::wstring> MutexName(
    const std::wstring& prefix, const std::filesystem::path& existing)
{
    const SystemHandle handle = OpenToName(existing);
    if (!handle)
        return std::nullopt;
    // The volume's GUID names a volume whatever letter or folder it is mounted at; a network
    // share has none, and is named by the system's own device path instead.
    std::optional<std::wstring> name = NameOf(handle, FILE_NAME_NORMALIZED | VOLUME_NAME_GUID);
    if (!name)
        name = NameOf(handle, FILE_NAME_NORMALIZED | VOLUME_NAME_NT);
    if (!name)
        return std::nullopt;
    // File names are compared without case; the final name already has the case the disk
    // keeps, and folding every letter the system's way covers a file system that does not.
    ::CharUpperBuffW(name->data(), static_cast<DWORD>(name->size()));
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (wchar_t c : *name) {
        hash ^= static_cast<std::uint64_t>(c);
        hash *= 1099511628211ULL;
    }
    return L"Local\\" + prefix + std::to_wstring(hash);
}

} // namespace platform
