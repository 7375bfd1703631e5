#include "NativePath.h"

#include <algorithm>
#include <string>

std::filesystem::path NativePath(std::string_view name)
{
    std::string native(name);
    if constexpr (std::filesystem::path::preferred_separator != '\\')
        std::replace(native.begin(), native.end(), '\\', '/');
    return std::filesystem::path(native);
}
