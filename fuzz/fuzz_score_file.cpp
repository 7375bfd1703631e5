// The score-file reader under arbitrary bytes: ParseScoreFile, and LoadHighScores on a file
// that holds them.

#include "FuzzSupport.h"
#include "ScoreFileCheck.h"
#include "ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch("kf-fuzz-score");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz_support::Check(fuzz_checks::CheckScoreFileInput(bytes, scratch.path()));
    return 0;
}
