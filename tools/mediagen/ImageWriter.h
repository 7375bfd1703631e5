#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace mediagen {

// The sixteen colours of the standard Windows VGA palette, in palette order.
enum class Vga : std::uint8_t {
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Gray,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White,
};

struct Rgb {
    std::uint8_t r, g, b;
};

extern const std::array<Rgb, 16> vgaPalette;

// Palette indices, top row first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Vga> pixels;
};

// Straight (not premultiplied) RGBA, four bytes a pixel, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// An uncompressed 4-bit BMP, bottom-up, with the VGA palette.
std::vector<std::uint8_t> encodeBmp16(const IndexedImage& image);

// An 8-bit RGBA PNG whose zlib stream holds stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> encodePng(const RgbaImage& image);

// A Windows icon file holding each image as a PNG entry (read by Windows since Vista), in the
// order given. Each image is square, 1 to 256 pixels.
std::vector<std::uint8_t> encodeIco(const std::vector<RgbaImage>& images);

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

} // namespace mediagen
