#include "ImageWriter.h"

#include <algorithm>
#include <stdexcept>

namespace mediagen {

const std::array<Rgb, 16> vgaPalette { {
    { 0x00, 0x00, 0x00 },
    { 0x80, 0x00, 0x00 },
    { 0x00, 0x80, 0x00 },
    { 0x80, 0x80, 0x00 },
    { 0x00, 0x00, 0x80 },
    { 0x80, 0x00, 0x80 },
    { 0x00, 0x80, 0x80 },
    { 0xC0, 0xC0, 0xC0 },
    { 0x80, 0x80, 0x80 },
    { 0xFF, 0x00, 0x00 },
    { 0x00, 0xFF, 0x00 },
    { 0xFF, 0xFF, 0x00 },
    { 0x00, 0x00, 0xFF },
    { 0xFF, 0x00, 0xFF },
    { 0x00, 0xFF, 0xFF },
    { 0xFF, 0xFF, 0xFF },
} };

namespace {
void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu));
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
}

void checkSize(int width, int height, std::size_t pixelCount)
{
    if (width <= 0 || height <= 0
        || pixelCount != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("image size does not match its pixels");
}

void appendPngChunk(
    std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendBigEndian(out, crc32(std::span(out).subspan(typeStart)));
}

// A zlib stream of stored deflate blocks: no compression, only framing and the Adler-32 sum.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out { 0x78, 0x01 };
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min<std::size_t>(data.size() - offset, 0xFFFF);
        const bool last = offset + length == data.size();
        out.push_back(last ? 1 : 0);
        appendLittleEndian(out, static_cast<std::uint32_t>(length), 2);
        appendLittleEndian(out, static_cast<std::uint32_t>(~length & 0xFFFFu), 2);
        const auto begin = data.begin() + static_cast<std::ptrdiff_t>(offset);
        out.insert(out.end(), begin, begin + static_cast<std::ptrdiff_t>(length));
        offset += length;
    } while (offset < data.size());
    appendBigEndian(out, adler32(data));
    return out;
}
} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::uint8_t b : bytes)
        crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint32_t modulus = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t value : bytes) {
        a = (a + value) % modulus;
        b = (b + a) % modulus;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> encodeBmp16(const IndexedImage& image)
{
    checkSize(image.width, image.height, image.pixels.size());
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    const std::uint32_t rowBytes = ((width + 1) / 2 + 3) / 4 * 4;
    const std::uint32_t paletteOffset = 14 + 40;
    const std::uint32_t pixelOffset = paletteOffset + 16 * 4;
    const std::uint32_t imageBytes = rowBytes * height;

    std::vector<std::uint8_t> out { 'B', 'M' };
    appendLittleEndian(out, pixelOffset + imageBytes, 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, pixelOffset, 4);
    appendLittleEndian(out, 40, 4);
    appendLittleEndian(out, width, 4);
    appendLittleEndian(out, height, 4); // positive height: bottom row first
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, 4, 2);
    appendLittleEndian(out, 0, 4); // BI_RGB
    appendLittleEndian(out, imageBytes, 4);
    appendLittleEndian(out, 2835, 4); // 72 dpi
    appendLittleEndian(out, 2835, 4);
    appendLittleEndian(out, 16, 4);
    appendLittleEndian(out, 16, 4);
    for (const Rgb& colour : vgaPalette)
        out.insert(out.end(), { colour.b, colour.g, colour.r, 0 });

    for (std::uint32_t row = height; row-- > 0;) {
        std::vector<std::uint8_t> line(rowBytes, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto index = static_cast<std::uint8_t>(image.pixels[row * width + x]);
            line[x / 2]
                = static_cast<std::uint8_t>(line[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

std::vector<std::uint8_t> encodePng(const RgbaImage& image)
{
    checkSize(image.width, image.height, image.pixels.size() / 4);
    if (image.pixels.size() % 4 != 0)
        throw std::invalid_argument("RGBA pixels come in fours");
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);

    std::vector<std::uint8_t> header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.insert(
        header.end(), { 8, 6, 0, 0, 0 }); // 8 bits, RGBA, deflate, no filter, no interlace

    std::vector<std::uint8_t> scanlines;
    const std::size_t stride = 4 * static_cast<std::size_t>(width);
    for (std::size_t row = 0; row < height; ++row) {
        scanlines.push_back(0); // filter: none
        const auto begin = image.pixels.begin() + static_cast<std::ptrdiff_t>(row * stride);
        scanlines.insert(scanlines.end(), begin, begin + static_cast<std::ptrdiff_t>(stride));
    }

    std::vector<std::uint8_t> out { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    appendPngChunk(out, "IHDR", header);
    appendPngChunk(out, "IDAT", zlibStored(scanlines));
    appendPngChunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> encodeIco(const std::vector<RgbaImage>& images)
{
    std::vector<std::vector<std::uint8_t>> pngs;
    for (const RgbaImage& image : images) {
        if (image.width != image.height || image.width < 1 || image.width > 256)
            throw std::invalid_argument("an icon image is square, 1 to 256 pixels");
        pngs.push_back(encodePng(image));
    }
    std::vector<std::uint8_t> out;
    appendLittleEndian(out, 0, 2); // reserved
    appendLittleEndian(out, 1, 2); // an icon, not a cursor
    appendLittleEndian(out, static_cast<std::uint32_t>(images.size()), 2);
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 256 is written as 0: the field is one byte.
        const auto side = static_cast<std::uint8_t>(images[i].width & 0xFF);
        out.insert(out.end(), { side, side, 0, 0 }); // no palette, reserved
        appendLittleEndian(out, 1, 2); // colour planes
        appendLittleEndian(out, 32, 2); // bits a pixel
        appendLittleEndian(out, static_cast<std::uint32_t>(pngs[i].size()), 4);
        appendLittleEndian(out, offset, 4);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const auto& png : pngs)
        out.insert(out.end(), png.begin(), png.end());
    return out;
}

} // namespace mediagen
