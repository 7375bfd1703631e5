#pragma once
// What must hold for any bytes read as the score file: the parser, the reader that goes
// through a real file, and the writer's format agree with one another.

#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz_checks {

// Parses the bytes, writes them to a file in scratchDir and loads that file. Returns an empty
// string when every rule holds, or else what went wrong.
std::string CheckScoreFileInput(std::string_view bytes, const std::filesystem::path& scratchDir);

} // namespace fuzz_checks
