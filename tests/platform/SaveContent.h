#pragma once
// What the saver helper writes: for each saver and step its own bytes, large enough that a save
// takes many writes, and telling by themselves whether they are whole.

#include <cstddef>
#include <optional>
#include <string>

inline constexpr std::size_t kSaveContentBytes = 64 * 1024;

inline std::string SaveContent(char saver, unsigned step)
{
    const std::string head = std::string(1, saver) + " " + std::to_string(step) + "\n";
    std::string bytes = head;
    for (std::size_t i = 0; bytes.size() < kSaveContentBytes - head.size(); ++i)
        bytes += static_cast<char>('a' + (i * 7 + step + static_cast<unsigned char>(saver)) % 26);
    return bytes + head; // the end says again whose it is
}

// The saver and step of bytes that are one whole save, or nothing.
inline std::optional<std::pair<char, unsigned>> WholeSave(const std::string& bytes)
{
    const std::size_t space = bytes.find(' ');
    if (bytes.size() < 3 || space != 1)
        return std::nullopt;
    try {
        const unsigned step = static_cast<unsigned>(std::stoul(bytes.substr(2)));
        if (bytes == SaveContent(bytes[0], step))
            return std::pair { bytes[0], step };
    } catch (const std::exception&) { }
    return std::nullopt;
}
