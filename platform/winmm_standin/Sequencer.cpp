#include "Sequencer.h"

#include "FileRead.h"
#include "MidiFile.h"
#include "WinmmStandIn.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::standin {

Sequencer::Sequencer(Clock clock, MusicOutput& output)
    : clock_(std::move(clock))
    , output_(output)
{ }

std::uint32_t Sequencer::Load(const std::string& file, SequencerTune& tune)
{
    FileBytes read = ReadSmallFile(file, kMaxMidiFileBytes);
    if (read.status == FileStatus::NotFound)
        return MCIERR_FILE_NOT_FOUND;
    if (read.status != FileStatus::Ok)
        return MCIERR_INVALID_FILE;
    const std::optional<MidiInfo> info = InspectMidi(read.bytes);
    if (!info)
        return MCIERR_INVALID_FILE;
    tune.midi = std::make_shared<const std::vector<std::uint8_t>>(std::move(read.bytes));
    tune.lengthMs = info->lengthMs;
    return 0;
}

void Sequencer::Play(const SequencerTune& tune)
{
    // Each play is a new generation, so that news about an older one is never taken for it.
    ++generation_;
    startedAt_ = clock_();
    output_.Start(generation_, tune.midi);
}

void Sequencer::Halt()
{
    output_.Halt();
}

bool Sequencer::Ended(const SequencerTune& tune)
{
    const MusicOutput::Report report = output_.ReportFor(generation_);
    const std::uint64_t now = clock_();
    std::uint64_t elapsed = now > startedAt_ ? now - startedAt_ : 0;
    // The clock runs from the moment the sound started, once the output has said when.
    if (report.state == MusicOutput::State::Playing || report.state == MusicOutput::State::Ended)
        elapsed = elapsed > report.startDelayMs ? elapsed - report.startDelayMs : 0;
    return report.state == MusicOutput::State::Ended || elapsed >= tune.lengthMs;
}

} // namespace platform::standin
