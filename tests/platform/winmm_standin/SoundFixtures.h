#pragma once
// What the tests of the sound layer share: the sample files, a scratch folder to put them in,
// a clock the test moves by hand, and an output that records what the sequencer asks of it.

#include "MusicOutput.h"
#include "ScratchFolder.h"
#include "SoundBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

namespace sound_fixtures {

using namespace sound_bytes;

struct ManualClock {
    std::atomic<std::uint64_t> now { 1'000'000 };
    std::uint64_t operator()() const { return now.load(); }
};

class RecordingOutput final : public platform::standin::MusicOutput {
public:
    void Start(std::uint64_t generation, platform::standin::SharedBytes midi) override
    {
        starts.push_back(generation);
        lastMidi = std::move(midi);
    }
    void Halt() override { ++halts; }
    Report ReportFor(std::uint64_t generation) const override
    {
        const auto it = reports.find(generation);
        return it == reports.end() ? Report {} : it->second;
    }

    std::vector<std::uint64_t> starts;
    platform::standin::SharedBytes lastMidi;
    int halts = 0;
    std::map<std::uint64_t, Report> reports;
};

} // namespace sound_fixtures
