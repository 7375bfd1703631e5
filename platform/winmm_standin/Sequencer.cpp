#include "Sequencer.h"

#include "FileRead.h"
#include "MidiFile.h"
#include "WinmmStandIn.h"

#include <algorithm>
#include <utility>

namespace platform::standin {

Sequencer::Sequencer(Clock clock, MusicOutput& output)
    : clock_(std::move(clock))
    , output_(output)
{ }

std::uint32_t Sequencer::Open(const std::string& file, std::string_view alias)
{
    if (Find(alias) != nullptr)
        return MCIERR_DUPLICATE_ALIAS;
    FileBytes read = ReadSmallFile(file, kMaxMidiFileBytes);
    if (read.status == FileStatus::NotFound)
        return MCIERR_FILE_NOT_FOUND;
    if (read.status != FileStatus::Ok)
        return MCIERR_INVALID_FILE;
    const std::optional<MidiInfo> info = InspectMidi(read.bytes);
    if (!info)
        return MCIERR_INVALID_FILE;

    Device device;
    device.alias = alias;
    device.midi = std::make_shared<const std::vector<std::uint8_t>>(std::move(read.bytes));
    device.lengthMs = info->lengthMs;
    devices_.push_back(std::move(device));
    return 0;
}

std::uint32_t Sequencer::PlayFromStart(std::string_view alias)
{
    Device* device = Find(alias);
    if (device == nullptr)
        return MCIERR_INVALID_DEVICE_NAME;
    // The output plays one sequence: starting this one replaces any other there.
    for (Device& other : devices_)
        other.playing = false;
    device->generation = nextGeneration_++;
    device->playing = true;
    device->startedAt = clock_();
    soundingGeneration_ = device->generation;
    output_.Start(device->generation, device->midi);
    return 0;
}

std::uint32_t Sequencer::Stop(std::string_view alias)
{
    Device* device = Find(alias);
    if (device == nullptr)
        return MCIERR_INVALID_DEVICE_NAME;
    device->playing = false;
    // Only the sequence the output was last given is heard; another leaves it alone.
    if (device->generation != 0 && device->generation == soundingGeneration_) {
        output_.Halt();
        soundingGeneration_ = 0;
    }
    return 0;
}

std::uint32_t Sequencer::Close(std::string_view alias)
{
    const std::uint32_t error = Stop(alias);
    if (error == 0)
        std::erase_if(devices_,
            [alias](const Device& device) { return EqualsIgnoringCase(device.alias, alias); });
    return error;
}

std::uint32_t Sequencer::IsStopped(std::string_view alias, bool& stopped)
{
    Device* device = Find(alias);
    if (device == nullptr)
        return MCIERR_INVALID_DEVICE_NAME;
    Update(*device);
    stopped = !device->playing;
    return 0;
}

void Sequencer::Update(Device& device)
{
    if (!device.playing)
        return;
    const MusicOutput::Report report = output_.ReportFor(device.generation);
    const std::uint64_t now = clock_();
    std::uint64_t elapsed = now > device.startedAt ? now - device.startedAt : 0;
    // The clock runs from the moment the sound started, once the output has said when.
    if (report.state == MusicOutput::State::Playing || report.state == MusicOutput::State::Ended)
        elapsed = elapsed > report.startDelayMs ? elapsed - report.startDelayMs : 0;
    if (report.state == MusicOutput::State::Ended || elapsed >= device.lengthMs)
        device.playing = false;
}

Sequencer::Device* Sequencer::Find(std::string_view alias)
{
    const auto it = std::find_if(devices_.begin(), devices_.end(),
        [alias](const Device& device) { return EqualsIgnoringCase(device.alias, alias); });
    return it == devices_.end() ? nullptr : &*it;
}

} // namespace platform::standin
