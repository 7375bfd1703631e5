// MCI command strings, one a line: the parser, the device over the stand-in's output and over
// the page's, both silent, and each system's sound services with no sound device, all in a
// scratch folder with a few sound files.

#include "FuzzSupport.h"
#include "MciCheck.h"
#include "ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFolder scratch("kf-fuzz-mci");
    static fuzz_checks::MciChecker checker(scratch.path());
    const std::string_view commands(reinterpret_cast<const char*>(data), size);
    fuzz_support::Check(checker.Check(commands));
    return 0;
}
