// kf_mediagen <data-dir> <image-dir>
// Synthesises the game's music, sound effects, splash picture and icon. The output depends on
// nothing but this program, so every run writes the same bytes.
#include "Media.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(
            stderr, "usage: %s <data-dir> <image-dir>\n", argc > 0 ? argv[0] : "kf_mediagen");
        return 2;
    }
    try {
        const std::filesystem::path dataDir = argv[1];
        const std::filesystem::path imageDir = argv[2];
        std::filesystem::create_directories(dataDir);
        std::filesystem::create_directories(imageDir);
        writeFile(dataDir / "bgm.mid", mediagen::composeBackgroundMusic());
        writeFile(dataDir / "pi002.wav", mediagen::encodeWav(mediagen::correctAnswerChime()));
        writeFile(dataDir / "pi003.wav", mediagen::encodeWav(mediagen::wrongAnswerTone()));
        writeFile(imageDir / "splash.bmp", mediagen::encodeBmp16(mediagen::drawSplash()));
        writeFile(imageDir / "icon.png", mediagen::encodePng(mediagen::drawIcon()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kf_mediagen: %s\n", error.what());
        return 1;
    }
    return 0;
}
