#include "MciInterpreter.h"

#include "Audio.h"
#include "FileRead.h"
#include "MidiFile.h"

#include <algorithm>
#include <utility>

namespace platform::audio_detail {

MciInterpreter::MciInterpreter(Clock clock, MusicOutput& output)
    : clock_(std::move(clock))
    , output_(output)
{ }

std::uint32_t MciInterpreter::Send(std::string_view text, std::string& answer)
{
    answer.clear();
    const MciParse parsed = ParseMciCommand(text);
    if (parsed.error != 0)
        return parsed.error;
    const MciCommand& command = parsed.command;

    if (command.verb == MciVerb::Open)
        return Open(command);
    if (command.all) { // stop all, close all
        for (Device& device : devices_)
            Stop(device);
        if (command.verb == MciVerb::Close)
            devices_.clear();
        return 0;
    }

    Device* device = Find(command.device);
    if (device == nullptr)
        return MCIERR_INVALID_DEVICE_NAME;
    switch (command.verb) {
    case MciVerb::Play:
        return Play(*device, command);
    case MciVerb::Stop:
        Stop(*device);
        return 0;
    case MciVerb::Close:
        Close(*device);
        return 0;
    case MciVerb::Status:
        answer = Status(*device, command.item);
        return 0;
    case MciVerb::Open:
        break;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

std::uint32_t MciInterpreter::Open(const MciCommand& command)
{
    if (!command.type.empty() && !SameAlias(command.type, "sequencer"))
        return MCIERR_INVALID_DEVICE_NAME;
    // Without an alias the file name itself names the device.
    const std::string alias = command.alias.value_or(command.device);
    if (alias.empty() || SameAlias(alias, "all"))
        return MCIERR_INVALID_DEVICE_NAME;
    if (Find(alias) != nullptr)
        return MCIERR_DUPLICATE_ALIAS;

    FileBytes file = ReadSmallFile(command.device, kMaxMidiFileBytes);
    if (file.status == FileStatus::NotFound)
        return MCIERR_FILE_NOT_FOUND;
    if (file.status != FileStatus::Ok)
        return MCIERR_INVALID_FILE;
    const std::optional<MidiInfo> info = InspectMidi(file.bytes);
    if (!info)
        return MCIERR_INVALID_FILE;

    Device device;
    device.alias = alias;
    device.midi = std::make_shared<const std::vector<std::uint8_t>>(std::move(file.bytes));
    device.lengthMs = info->lengthMs;
    devices_.push_back(std::move(device));
    return 0;
}

std::uint32_t MciInterpreter::Play(Device& device, const MciCommand& command)
{
    if (command.wait)
        return MCIERR_UNSUPPORTED_FUNCTION; // a play never holds up the caller
    if (command.from) {
        if (*command.from > device.lengthMs)
            return MCIERR_OUTOFRANGE;
        if (*command.from != 0)
            return MCIERR_UNSUPPORTED_FUNCTION; // the synthesiser cannot seek
    } else {
        // A plain play leaves a playing sequence alone; a stopped one starts over, since a
        // halted sequence cannot be taken up where it stopped.
        Update(device);
        if (device.playing)
            return 0;
    }

    // One sequence sounds at a time.
    for (Device& other : devices_) {
        if (&other != &device && other.playing) {
            other.stoppedAt = Update(other);
            other.playing = false;
        }
    }
    device.generation = nextGeneration_++;
    device.playing = true;
    device.startedAt = clock_();
    device.stoppedAt = 0;
    soundingGeneration_ = device.generation;
    output_.Start(device.generation, device.midi);
    return 0;
}

void MciInterpreter::Stop(Device& device)
{
    const std::uint64_t position = Update(device);
    if (device.playing) {
        device.stoppedAt = position;
        device.playing = false;
    }
    if (device.generation != 0 && device.generation == soundingGeneration_) {
        output_.Halt();
        soundingGeneration_ = 0;
    }
}

void MciInterpreter::Close(Device& device)
{
    Stop(device);
    const auto at = devices_.begin() + (&device - devices_.data());
    devices_.erase(at);
}

std::string MciInterpreter::Status(Device& device, MciStatusItem item)
{
    switch (item) {
    case MciStatusItem::Mode:
        Update(device);
        return device.playing ? "playing" : "stopped";
    case MciStatusItem::Length:
        return std::to_string(device.lengthMs);
    case MciStatusItem::Position:
        return std::to_string(Update(device));
    case MciStatusItem::Ready:
        return "true";
    case MciStatusItem::None:
        break;
    }
    return {};
}

std::uint64_t MciInterpreter::Update(Device& device)
{
    if (!device.playing)
        return device.stoppedAt;
    const MusicOutput::Report report = output_.ReportFor(device.generation);
    const std::uint64_t now = clock_();
    std::uint64_t elapsed = now > device.startedAt ? now - device.startedAt : 0;
    // The clock runs from the moment the sound started, once the output has said when.
    if (report.state == MusicOutput::State::Playing || report.state == MusicOutput::State::Ended)
        elapsed = elapsed > report.startDelayMs ? elapsed - report.startDelayMs : 0;
    if (report.state == MusicOutput::State::Ended || elapsed >= device.lengthMs) {
        device.playing = false;
        device.stoppedAt = device.lengthMs;
        return device.lengthMs;
    }
    return elapsed;
}

MciInterpreter::Device* MciInterpreter::Find(std::string_view alias)
{
    const auto it = std::find_if(devices_.begin(), devices_.end(),
        [alias](const Device& device) { return SameAlias(device.alias, alias); });
    return it == devices_.end() ? nullptr : &*it;
}

} // namespace platform::audio_detail
