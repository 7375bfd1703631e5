#pragma once
// What must hold for any MCI command strings: the parser reads every command the same way
// after writing it out again, a quoted value never changes what a command does, and the
// sound layer answers through mciSendStringA exactly as a sequencer does on its own, into a
// return buffer that is always terminated within its length.

#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz_checks {

class MciChecker {
public:
    // Fills scratchDir with a few sound files. Must be made before anything else in the
    // process uses the sound layer: it chooses an audio driver that does not exist, so that
    // nothing can sound.
    explicit MciChecker(const std::filesystem::path& scratchDir);
    MciChecker(const MciChecker&) = delete;
    MciChecker& operator=(const MciChecker&) = delete;

    // Sends every line of the input as one command, to a fresh sequencer and through
    // mciSendStringA, and closes what it opened. Meanwhile the scratch folder is the working
    // folder, so that relative file names stay inside it; commands that open a file by an absolute
    // name or through ".." are not carried out. Returns an empty string when every rule holds, or
    // else what went wrong.
    std::string Check(std::string_view input);

private:
    std::filesystem::path scratchDir_;
};

} // namespace fuzz_checks
