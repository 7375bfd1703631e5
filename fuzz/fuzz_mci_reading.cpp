// One MCI command string, read by the parser alone: the rules of the reading at the parser's
// speed, where fuzz_mci carries whole lists of commands out through the sound system.

#include "FuzzSupport.h"
#include "MciCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view command(reinterpret_cast<const char*>(data), size);
    fuzz_support::Check(fuzz_checks::CheckMciReading(command));
    return 0;
}
