// kf_mediagen <data-dir> <image-dir>
// Synthesises the game's music, sound effects, splash picture and icon (icon.png, 64 x 64),
// the icon at the other sizes of the desktop's icon theme (icon-48.png, icon-128.png,
// icon-256.png, icon.svg), and the Windows program's icon (icon.ico). The output depends on
// nothing but this program, so every run writes the same bytes.
//
// kf_mediagen --web <image-dir>
// The web edition's pictures: the splash as a PNG (splash.png), the icon at the sizes a web
// app's manifest asks for (icon-192.png, icon-512.png), the maskable one
// (icon-maskable-512.png) and the page's small favicon (icon-32.png).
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
    if (argc == 3 && std::string(argv[1]) == "--web") {
        try {
            const std::filesystem::path imageDir = argv[2];
            std::filesystem::create_directories(imageDir);
            writeFile(imageDir / "splash.png",
                mediagen::encodePng(mediagen::toRgba(mediagen::drawSplash())));
            for (const int size : mediagen::webIconSizes) {
                writeFile(imageDir / ("icon-" + std::to_string(size) + ".png"),
                    mediagen::encodePng(mediagen::drawIcon(size)));
            }
            writeFile(imageDir / "icon-maskable-512.png",
                mediagen::encodePng(mediagen::drawMaskableIcon(512)));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kf_mediagen: %s\n", error.what());
            return 1;
        }
        return 0;
    }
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
        for (const int size : mediagen::themeIconSizes) {
            writeFile(imageDir / ("icon-" + std::to_string(size) + ".png"),
                mediagen::encodePng(mediagen::drawIcon(size)));
        }
        std::vector<mediagen::RgbaImage> windowsIcon;
        for (const int size : mediagen::windowsIconSizes)
            windowsIcon.push_back(mediagen::drawIcon(size));
        writeFile(imageDir / "icon.ico", mediagen::encodeIco(windowsIcon));
        const std::string svg = mediagen::drawIconSvg();
        writeFile(imageDir / "icon.svg", std::vector<std::uint8_t>(svg.begin(), svg.end()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kf_mediagen: %s\n", error.what());
        return 1;
    }
    return 0;
}
