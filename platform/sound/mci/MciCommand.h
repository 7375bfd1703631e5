#pragma once
// The command strings of mciSendStringA, read and handed to a sequencer: our stand-in's, or
// the page's music. Every system without winmm reads them here, so that all answer alike. Only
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

// What the commands drive: files opened under an alias, one of them sounding at a time. Each
// call returns 0 or an MCI error number: MCIERR_INVALID_DEVICE_NAME for an alias that is not
// open, MCIERR_DUPLICATE_ALIAS for opening one that is.
class MciSequencer {
public:
    virtual ~MciSequencer() = default;
    virtual std::uint32_t Open(const std::string& file, std::string_view alias) = 0;
    // Starts the sequence from its beginning, whether it plays or not, and silences any other.
    virtual std::uint32_t PlayFromStart(std::string_view alias) = 0;
    virtual std::uint32_t Stop(std::string_view alias) = 0;
    virtual std::uint32_t Close(std::string_view alias) = 0;
    // stopped: never played, stopped, or played to its end.
    virtual std::uint32_t IsStopped(std::string_view alias, bool& stopped) = 0;
};

// Reads one command and carries it out on the sequencer. Returns 0 or an MCI error number;
// answer receives the text answer ("playing" or "stopped" for status, otherwise empty).
std::uint32_t RunMciCommand(MciSequencer& sequencer, std::string_view text, std::string& answer);

// Puts an answer in the caller's return buffer as mciSendStringA does: cut to length - 1
// characters and terminated; nothing without a buffer or with a length of 0.
void CopyMciAnswer(std::string_view answer, char* buffer, unsigned length);

// Aliases, like the keywords of the command strings, are read without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace platform
