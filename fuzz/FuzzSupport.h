#pragma once
// What the fuzz targets share: how a broken rule ends the run.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_support {

// A broken rule is a finding: say which, and stop so that the fuzzer keeps the input.
inline void Check(const std::string& failure)
{
    if (failure.empty())
        return;
    std::fprintf(stderr, "\n*** %s\n", failure.c_str());
    std::abort();
}

} // namespace fuzz_support
