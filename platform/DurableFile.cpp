#include "DurableFile.h"

#include <cerrno>

namespace platform {

bool WriteWhole(const std::string& bytes, const WriteCall& system, const WriteThrough& write)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const char* data = bytes.data() + done;
        const std::size_t size = bytes.size() - done;
        errno = 0; // a failure that sets none (as on Windows) is not taken for an interruption
        const std::ptrdiff_t n = write ? write(data, size, system) : system(data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::filesystem::path SavingFile(const std::filesystem::path& file)
{
    std::filesystem::path name = ".";
    name += file.filename();
    name += ".kotonohafuda-save";
    return file.parent_path() / name;
}

} // namespace platform
