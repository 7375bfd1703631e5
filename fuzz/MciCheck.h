#pragma once
// What must hold for any MCI command strings: the parser reads every command the same way
// after writing it out again, a quoted value never changes what a command does, the one device
// keeps its aliases and asks its output only what the output can answer, over the stand-in's
// output and the page's alike, and each system's sound services answer through mciSendStringA
// exactly as that device does, into a return buffer that is always terminated within its
// length. The rules of the reading alone can be checked on their own, at the parser's speed.

#include "PageSound.h"
#include "WinmmStandIn.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz_checks {

// The reading of one command string by the parser alone: no sequencer, no sound system, no
// file. A command that parses reads the same written out again, with other blanks and its
// keywords in capitals; quoting any one of its keywords makes it a value; and the whole text,
// quoted in any place of a value, is only that value, as the path of a file to open even if it
// holds quotes. Returns an empty string when every rule holds, or else what went wrong.
std::string CheckMciReading(std::string_view command);

class MciChecker {
public:
    // Fills scratchDir with a few sound files. Must be made before any other sound system of
    // the process opens SDL: it chooses an audio driver that does not exist, so that nothing
    // can sound.
    explicit MciChecker(const std::filesystem::path& scratchDir);
    MciChecker(const MciChecker&) = delete;
    MciChecker& operator=(const MciChecker&) = delete;

    // Sends every line of the input as one command to two fresh devices, one over the stand-in's
    // output and one over the page's, and through each system's sound services of the checker's
    // own, and closes what it opened. Meanwhile the scratch folder is the
    // working folder, so that relative file names stay inside it; commands that open a file by an
    // absolute name or through ".." are not carried out. Returns an empty string when every rule
    // holds, or else what went wrong.
    std::string Check(std::string_view input);

private:
    std::filesystem::path scratchDir_;
    std::atomic<std::uint64_t> now_ { 0 }; // the clock of the commands, in milliseconds
    platform::WinmmStandIn standIn_ { [this] { return now_.load(); } };
    platform::PageSound page_; // over an engine whose tunes play for a second on that clock
};

} // namespace fuzz_checks
