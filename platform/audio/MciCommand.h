#pragma once
// Reads one MCI command string of the small set the sequencer understands:
//
//   open <file> [type sequencer] [alias <name>]     (a file name with blanks is quoted)
//   play <name> [from <ms>]
//   stop <name> | stop all
//   close <name> | close all
//   status <name> mode | length | position | ready
//
// "wait", "notify" and "shareable" are accepted where they make sense. Keywords are read
// without regard to case, and any run of blanks separates words. A quoted word is always a
// value, never a keyword: nothing inside quotes changes what the command does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::audio_detail {

enum class MciVerb { Open, Play, Stop, Close, Status };
enum class MciStatusItem { None, Mode, Length, Position, Ready };

struct MciCommand {
    MciVerb verb = MciVerb::Open;
    std::string device; // open: the file; otherwise the alias
    bool all = false; // stop all / close all
    std::string type; // open: the device type, empty when not given
    std::optional<std::string> alias; // open
    std::optional<std::uint32_t> from; // play, in milliseconds
    bool wait = false;
    MciStatusItem item = MciStatusItem::None;
};

struct MciParse {
    std::uint32_t error = 0; // an MCI error number, or 0
    MciCommand command;
};

MciParse ParseMciCommand(std::string_view text);

// Whether two aliases name the same device (case does not matter).
bool SameAlias(std::string_view a, std::string_view b);

} // namespace platform::audio_detail
