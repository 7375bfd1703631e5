#include "AppDir.h"

#include <string>
#include <windows.h>

namespace platform {
namespace {

std::filesystem::path ExecutableFile()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size
            = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (size == 0)
            return {};
        if (size < name.size()) {
            name.resize(size);
            return name;
        }
        name.resize(name.size() * 2); // cut short: a longer name than MAX_PATH
    }
}

} // namespace

std::filesystem::path ExecutableDirectory()
{
    const std::filesystem::path exe = ExecutableFile();
    std::error_code ec;
    return exe.empty() ? std::filesystem::current_path(ec) : exe.parent_path();
}

std::filesystem::path ExecutableLockTarget()
{
    return ExecutableFile();
}

} // namespace platform
