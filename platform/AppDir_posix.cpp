#include "AppDir.h"

#include <system_error>

namespace platform {
namespace {
// The system's own name for the running program's file, whatever it is called and wherever it
// was moved to.
constexpr const char* kSelf = "/proc/self/exe";
} // namespace

std::filesystem::path ExecutableDirectory()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink(kSelf, ec);
    if (ec)
        return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path ExecutableLockTarget()
{
    return kSelf;
}

} // namespace platform
