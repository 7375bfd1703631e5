#include "DurableFile.h"

namespace platform {

std::filesystem::path SavingFile(const std::filesystem::path& file)
{
    auto name = u8"." + file.filename().u8string() + u8".kotonohafuda-save";
    return file.parent_path() / name;
}

} // namespace platform
