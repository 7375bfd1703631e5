#pragma once
// Reads a small sound file whole. Only a regular file is read: a directory, a pipe or a
// device node is turned away without waiting on it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::standin {

enum class FileStatus {
    Ok,
    NotFound, // no such file, or a folder on the way is missing
    NotRegular, // a directory, pipe, socket or device
    Unreadable, // no permission, or a read error
    TooLarge,
};

struct FileBytes {
    FileStatus status = FileStatus::NotFound;
    std::vector<std::uint8_t> bytes; // filled only when status is Ok
};

FileBytes ReadSmallFile(const std::string& path, std::size_t maxBytes);

} // namespace platform::standin
