#pragma once
// What the tests of the sound layer share: the sample files, a scratch folder to put them in,
// and a clock the test moves by hand.

#include "ScratchFolder.h"
#include "SoundBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

namespace sound_fixtures {

using namespace sound_bytes;

struct ManualClock {
    std::atomic<std::uint64_t> now { 1'000'000 };
    std::uint64_t operator()() const { return now.load(); }
};

} // namespace sound_fixtures
