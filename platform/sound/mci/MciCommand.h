#pragma once
// The command strings of mciSendStringA, read for the device that carries them out
// (MciDevice.h). Every system without winmm reads them here, so that all answer alike. Only
// the five commands the game sends are understood, each in exactly this shape:
//
//   open <file> type sequencer alias <alias>
//   play <alias> from 0
//   stop <alias>
//   close <alias>
//   status <alias> mode
//
// Keywords are read without regard to case, and any run of blanks separates words. A value
// with blanks goes in double quotes; a quoted word is always a value, never a keyword, so
// nothing inside quotes changes what the command does. A plain word holds no quote, and a
// quoted one none but the file of open, since a file's path may: that file runs to the quote
// after which the rest reads as "type sequencer alias <alias>", and only one quote can.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class MciVerb { Open, Play, Stop, Close, Status };

struct MciCommand {
    MciVerb verb = MciVerb::Open;
    std::string file; // open only
    std::string alias;
};

struct MciParse {
    std::uint32_t error = 0; // an MCI error number, or 0
    MciCommand command;
};

MciParse ParseMciCommand(std::string_view text);

// Puts an answer in the caller's return buffer as mciSendStringA does: cut to length - 1
// characters and terminated; nothing without a buffer or with a length of 0.
void CopyMciAnswer(std::string_view answer, char* buffer, unsigned length);

// Aliases, like the keywords of the command strings, are read without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace platform
