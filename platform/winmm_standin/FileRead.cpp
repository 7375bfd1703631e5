#include "FileRead.h"

#include "Descriptor_posix.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::standin {

FileBytes ReadSmallFile(const std::string& path, std::size_t maxBytes)
{
    FileBytes result;
    if (path.empty())
        return result;
    // Non-blocking, so that opening a pipe with no writer returns at once.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        result.status
            = (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP)
            ? FileStatus::NotFound
            : FileStatus::Unreadable;
        return result;
    }
    struct stat info { };
    if (::fstat(file.get(), &info) != 0) {
        result.status = FileStatus::Unreadable;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = FileStatus::NotRegular;
        return result;
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        result.status = FileStatus::TooLarge;
        return result;
    }

    // The file may change while it is read: read up to one byte past the limit.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes) {
                result.status = FileStatus::TooLarge;
                return result;
            }
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.status = FileStatus::Unreadable;
            return result;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    result.status = FileStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

} // namespace platform::standin
