#pragma once
// Sound services that play nothing and keep a record of what they were asked: every MCI
// command string and every WAV file. The status of the music answers as set here.

#include "SoundServices.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class RecordingSound final : public platform::SoundServices {
public:
    std::vector<std::string> mci; // MCI command strings, in order
    std::vector<unsigned> lengths; // the return length given with each
    std::vector<std::string> wav; // WAV files asked for
    std::vector<unsigned> flags; // the flags given with each
    std::string statusAnswer; // what "status ... mode" answers
    std::uint32_t statusResult = 0; // and its result

    int sndPlaySoundA(const char* path, unsigned how) override
    {
        wav.emplace_back(path != nullptr ? path : "");
        flags.push_back(how);
        return 1;
    }
    std::uint32_t mciSendStringA(
        const char* command, char* buffer, unsigned length, void* /*callbackWindow*/) override
    {
        const std::string text = command != nullptr ? command : "";
        mci.push_back(text);
        lengths.push_back(length);
        const bool status = text.starts_with("status");
        if (buffer != nullptr && length > 0) {
            const std::string answer = status && statusResult == 0 ? statusAnswer : "";
            std::strncpy(buffer, answer.c_str(), length - 1);
            buffer[length - 1] = '\0';
        }
        return status ? statusResult : 0;
    }
    void Clear()
    {
        mci.clear();
        lengths.clear();
        wav.clear();
        flags.clear();
    }
};
