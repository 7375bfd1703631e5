#include "DurableFile.h"

namespace platform {

std::filesystem::path SavingFile(const std::filesystem::path& file)
{
    std::filesystem::path name = ".";
    name += file.filename();
    name += ".kotonohafuda-save";
    return file.parent_path() / name;
}

} // namespace platform
