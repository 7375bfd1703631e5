#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bounds-checked reading of big- and little-endian fields.
class Reader {
public:
    explicit Reader(const Bytes& bytes, std::size_t begin = 0, std::size_t end = SIZE_MAX)
        : bytes_(bytes)
        , at_(begin)
        , end_(std::min(end, bytes.size()))
    { }
    std::size_t position() const { return at_; }
    bool done() const { return at_ >= end_; }
    std::uint8_t u8()
    {
        if (at_ >= end_)
            throw std::runtime_error("read past the end");
        return bytes_[at_++];
    }
    std::uint32_t be(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 8 | u8();
        return value;
    }
    std::uint32_t le(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return value;
    }
    std::string tag()
    {
        return { static_cast<char>(u8()), static_cast<char>(u8()), static_cast<char>(u8()),
            static_cast<char>(u8()) };
    }
    std::uint32_t variableLength()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = u8();
            value = value << 7 | (b & 0x7Fu);
            if ((b & 0x80u) == 0)
                return value;
        }
        throw std::runtime_error("variable-length quantity longer than four bytes");
    }
    void seek(std::size_t position) { at_ = std::min(position, end_); }
    void skip(std::size_t count)
    {
        if (count > end_ - at_)
            throw std::runtime_error("skip past the end");
        at_ += count;
    }

private:
    const Bytes& bytes_;
    std::size_t at_;
    std::size_t end_;
};

// What a full parse of a Standard MIDI File found.
struct MidiSummary {
    int format = -1;
    std::size_t declaredTracks = 0;
    std::size_t tracks = 0;
    bool everyTrackEndsWithEndOfTrack = true;
    int unmatchedNotes = 0;
    int notes = 0;
    std::set<int> programs;
    double firstNoteOnSeconds = 1e9;
    double lastNoteOffSeconds = 0.0;
    double endSeconds = 0.0;
};

MidiSummary parseMidi(const Bytes& file)
{
    MidiSummary summary;
    Reader header(file);
    if (header.tag() != "MThd" || header.be(4) != 6)
        throw std::runtime_error("no MThd chunk of length 6");
    summary.format = static_cast<int>(header.be(2));
    summary.declaredTracks = header.be(2);
    const std::uint32_t division = header.be(2);
    if (division == 0 || division >= 0x8000)
        throw std::runtime_error("division is not in ticks per quarter note");

    std::map<std::uint32_t, std::uint32_t> tempoAt { { 0, 500000 } };
    std::vector<std::uint32_t> noteOns, noteOffs, trackEnds;
    std::size_t at = header.position();
    while (at < file.size()) {
        Reader chunk(file, at);
        if (chunk.tag() != "MTrk")
            throw std::runtime_error("chunk other than MTrk");
        const std::uint32_t length = chunk.be(4);
        const std::size_t begin = chunk.position();
        if (begin + length > file.size())
            throw std::runtime_error("track length runs past the end of the file");
        Reader track(file, begin, begin + length);
        ++summary.tracks;
        std::uint32_t tick = 0;
        std::uint8_t status = 0;
        bool ended = false;
        std::map<int, int> sounding;
        while (!track.done()) {
            if (ended)
                summary.everyTrackEndsWithEndOfTrack = false; // events after End of Track
            tick += track.variableLength();
            std::uint8_t first = track.u8();
            if (first == 0xFF) {
                const std::uint8_t type = track.u8();
                const std::uint32_t size = track.variableLength();
                if (type == 0x51 && size == 3)
                    tempoAt[tick] = track.be(3);
                else
                    track.skip(size);
                if (type == 0x2F) {
                    ended = true;
                    trackEnds.push_back(tick);
                }
                status = 0;
                continue;
            }
            if (first == 0xF0 || first == 0xF7) {
                track.skip(track.variableLength());
                status = 0;
                continue;
            }
            std::uint8_t data1 = first;
            if (first & 0x80u) {
                status = first;
                data1 = track.u8();
            } else if (status == 0) {
                throw std::runtime_error("running status with no status");
            }
            const int kind = status & 0xF0;
            const std::uint8_t data2 = (kind == 0xC0 || kind == 0xD0) ? 0 : track.u8();
            const int key = (status & 0x0F) << 8 | data1;
            if (kind == 0xC0)
                summary.programs.insert(data1);
            if (kind == 0x90 && data2 > 0) {
                ++sounding[key];
                ++summary.notes;
                noteOns.push_back(tick);
            } else if (kind == 0x80 || kind == 0x90) {
                if (sounding[key]-- <= 0)
                    ++summary.unmatchedNotes;
                noteOffs.push_back(tick);
            }
        }
        summary.everyTrackEndsWithEndOfTrack = summary.everyTrackEndsWithEndOfTrack && ended;
        for (const auto& [key, count] : sounding)
            summary.unmatchedNotes += std::abs(count);
        at = begin + length;
    }

    const auto seconds = [&](std::uint32_t tick) {
        double total = 0.0;
        for (auto it = tempoAt.begin(); it != tempoAt.end() && it->first < tick; ++it) {
            const auto next = std::next(it);
            const std::uint32_t until = next == tempoAt.end() ? tick : std::min(tick, next->first);
            total += (until - it->first) * (it->second / 1e6) / division;
        }
        return total;
    };
    for (std::uint32_t tick : noteOns)
        summary.firstNoteOnSeconds = std::min(summary.firstNoteOnSeconds, seconds(tick));
    for (std::uint32_t tick : noteOffs)
        summary.lastNoteOffSeconds = std::max(summary.lastNoteOffSeconds, seconds(tick));
    for (std::uint32_t tick : trackEnds)
        summary.endSeconds = std::max(summary.endSeconds, seconds(tick));
    return summary;
}

struct Wav {
    std::uint32_t format = 0;
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bitsPerSample = 0;
    std::vector<double> samples; // first channel, in -1..1
};

Wav parseWav(const Bytes& file)
{
    Reader riff(file);
    if (riff.tag() != "RIFF" || riff.le(4) != file.size() - 8 || riff.tag() != "WAVE")
        throw std::runtime_error("not a RIFF/WAVE file of the right size");
    Wav wav;
    bool haveFormat = false;
    while (!riff.done()) {
        const std::string id = riff.tag();
        const std::uint32_t size = riff.le(4);
        const std::size_t body = riff.position();
        if (id == "fmt ") {
            wav.format = riff.le(2);
            wav.channels = riff.le(2);
            wav.sampleRate = riff.le(4);
            const std::uint32_t byteRate = riff.le(4);
            const std::uint32_t blockAlign = riff.le(2);
            wav.bitsPerSample = riff.le(2);
            if (blockAlign != wav.channels * wav.bitsPerSample / 8
                || byteRate != blockAlign * wav.sampleRate)
                throw std::runtime_error("inconsistent fmt chunk");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || wav.bitsPerSample != 16 || size % (2 * wav.channels) != 0)
                throw std::runtime_error("data chunk without a 16-bit format");
            Reader data(file, body, body + size);
            while (!data.done()) {
                wav.samples.push_back(static_cast<std::int16_t>(data.le(2)) / 32768.0);
                data.skip(2 * (wav.channels - 1));
            }
        }
        riff.seek(body + size + size % 2);
    }
    return wav;
}

double peakOf(const std::vector<double>& samples)
{
    double peak = 0.0;
    for (double s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

double zeroCrossingsPerSecond(const Wav& wav)
{
    int crossings = 0;
    for (std::size_t i = 1; i < wav.samples.size(); ++i)
        crossings += (wav.samples[i - 1] < 0.0) != (wav.samples[i] < 0.0);
    return crossings * static_cast<double>(wav.sampleRate)
        / static_cast<double>(wav.samples.size());
}

std::uint32_t crc32(const Bytes& bytes, std::size_t begin, std::size_t end)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = begin; i < end; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

TEST(MediaGenerator, MusicIsAWellFormedMidiFileOfJapaneseInstruments)
{
    const Bytes file = readFile(KF_BGM_MID);
    EXPECT_LT(file.size(), 8000u) << "the music should stay a few kilobytes";
    const MidiSummary midi = parseMidi(file);
    EXPECT_TRUE(midi.format == 0 || midi.format == 1);
    EXPECT_EQ(midi.tracks, midi.declaredTracks);
    EXPECT_TRUE(midi.everyTrackEndsWithEndOfTrack);
    EXPECT_EQ(midi.unmatchedNotes, 0);
    EXPECT_GT(midi.notes, 200);
    for (int program : { 77, 107 }) // shakuhachi and koto
        EXPECT_TRUE(midi.programs.count(program)) << "program " << program;
}

TEST(MediaGenerator, MusicLastsAboutAMinuteAndLoopsWithoutGaps)
{
    const MidiSummary midi = parseMidi(readFile(KF_BGM_MID));
    EXPECT_GE(midi.endSeconds, 55.0);
    EXPECT_LE(midi.endSeconds, 65.0);
    EXPECT_GE(midi.endSeconds, midi.lastNoteOffSeconds);
    EXPECT_LE(midi.endSeconds - midi.lastNoteOffSeconds, 0.6) << "silent tail before the loop";
    EXPECT_LE(midi.firstNoteOnSeconds, 0.5) << "silent head after the loop";
}

TEST(MediaGenerator, SoundEffectsAreShortCleanAndAudible)
{
    for (const char* path : { KF_CORRECT_WAV, KF_WRONG_WAV }) {
        SCOPED_TRACE(path);
        const Wav wav = parseWav(readFile(path));
        EXPECT_EQ(wav.format, 1u) << "PCM";
        EXPECT_TRUE(wav.channels == 1 || wav.channels == 2);
        EXPECT_TRUE(wav.sampleRate == 44100 || wav.sampleRate == 22050);
        ASSERT_FALSE(wav.samples.empty());
        EXPECT_LT(static_cast<double>(wav.samples.size()) / wav.sampleRate, 0.5);

        double energy = 0.0;
        for (double s : wav.samples)
            energy += s * s;
        EXPECT_GT(std::sqrt(energy / static_cast<double>(wav.samples.size())), 0.05);
        const double peak = peakOf(wav.samples);
        EXPECT_LT(peak, 0.9) << "clips or is too hot";
        EXPECT_GT(peak, 0.5);
        // Fades at both ends: no click when the sound starts or stops.
        EXPECT_LT(std::abs(wav.samples.front()), 0.01);
        EXPECT_LT(std::abs(wav.samples.back()), 0.01);
    }
}

TEST(MediaGenerator, RightAnswerChimeIsPitchedWellAboveTheWrongAnswerTone)
{
    const double chime = zeroCrossingsPerSecond(parseWav(readFile(KF_CORRECT_WAV)));
    const double tone = zeroCrossingsPerSecond(parseWav(readFile(KF_WRONG_WAV)));
    EXPECT_GT(chime, 1000.0 * 2);
    EXPECT_LT(tone, 250.0 * 2);
    EXPECT_GT(chime, 4 * tone);
}

TEST(MediaGenerator, SplashIsA16ColourBitmapWithTheVgaPalette)
{
    static constexpr std::uint32_t vga[16]
        = { 0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
              0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF };
    const Bytes file = readFile(KF_SPLASH_BMP);
    Reader bmp(file);
    EXPECT_EQ(bmp.le(2), 0x4D42u) << "BM";
    EXPECT_EQ(bmp.le(4), file.size());
    bmp.skip(4);
    const std::uint32_t pixelOffset = bmp.le(4);
    EXPECT_EQ(bmp.le(4), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(bmp.le(4), 96u);
    EXPECT_EQ(bmp.le(4), 128u) << "bottom-up, 128 rows";
    EXPECT_EQ(bmp.le(2), 1u);
    EXPECT_EQ(bmp.le(2), 4u) << "bits per pixel";
    EXPECT_EQ(bmp.le(4), 0u) << "BI_RGB";
    bmp.skip(12);
    const std::uint32_t coloursUsed = bmp.le(4);
    EXPECT_TRUE(coloursUsed == 0 || coloursUsed == 16);
    bmp.skip(4);
    for (std::uint32_t colour : vga) {
        const std::uint32_t bgr0 = bmp.le(4);
        EXPECT_EQ(bgr0, colour) << std::hex << colour;
    }
    EXPECT_EQ(pixelOffset, bmp.position());
    ASSERT_EQ(file.size(), pixelOffset + 48u * 128u) << "rows of 96 pixels take 48 bytes";

    std::set<int> used;
    for (std::size_t i = pixelOffset; i < file.size(); ++i) {
        used.insert(file[i] >> 4);
        used.insert(file[i] & 0x0F);
    }
    EXPECT_GE(used.size(), 8u) << "a picture, not a blank";
}

// The rows of a width x height RGBA PNG with valid chunks whose zlib stream holds stored
// blocks, each row after its filter byte.
Bytes storedPngRows(const Bytes& file, std::uint32_t width, std::uint32_t height)
{
    const Bytes signature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), file.begin()));

    Reader png(file, signature.size());
    std::vector<std::string> chunks;
    Bytes zlib;
    while (!png.done()) {
        const std::uint32_t length = png.be(4);
        const std::size_t typeAt = png.position();
        const std::string type = png.tag();
        chunks.push_back(type);
        if (type == "IHDR") {
            EXPECT_EQ(length, 13u);
            EXPECT_EQ(png.be(4), width);
            EXPECT_EQ(png.be(4), height);
            EXPECT_EQ(png.u8(), 8) << "bit depth";
            EXPECT_EQ(png.u8(), 6) << "RGBA";
            png.skip(3);
        } else {
            if (type == "IDAT")
                zlib.insert(zlib.end(), file.begin() + static_cast<std::ptrdiff_t>(png.position()),
                    file.begin() + static_cast<std::ptrdiff_t>(png.position() + length));
            png.skip(length);
        }
        EXPECT_EQ(png.be(4), crc32(file, typeAt, typeAt + 4 + length)) << type;
    }
    EXPECT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front(), "IHDR");
    EXPECT_EQ(chunks.back(), "IEND");

    // The image data is a zlib stream of stored blocks: unwrap it and look at the pixels.
    Reader stream(zlib);
    EXPECT_EQ(stream.be(2) % 31, 0u) << "zlib header check bits";
    Bytes raw;
    for (bool last = false; !last;) {
        const std::uint8_t blockHeader = stream.u8();
        if (blockHeader >> 1 != 0) {
            ADD_FAILURE() << "not a stored block";
            return {};
        }
        last = blockHeader & 1u;
        const std::uint32_t length = stream.le(2);
        EXPECT_EQ(stream.le(2), (~length) & 0xFFFFu);
        for (std::uint32_t i = 0; i < length; ++i)
            raw.push_back(stream.u8());
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t value : raw) {
        a = (a + value) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(stream.be(4), (b << 16 | a)) << "Adler-32";
    EXPECT_EQ(raw.size(), height * (1 + std::size_t { width } * 4));
    return raw;
}

// An icon: a size x size RGBA PNG with valid chunks, a transparent corner and an opaque card.
void expectIconPng(const Bytes& file, std::uint32_t size)
{
    const Bytes raw = storedPngRows(file, size, size);
    const std::size_t stride = 1 + std::size_t { size } * 4;
    ASSERT_EQ(raw.size(), size * stride);
    const auto alpha
        = [&](std::size_t x, std::size_t y) { return raw[y * stride + 1 + x * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0) << "transparent corner";
    EXPECT_EQ(alpha(size / 2, size / 2), 255) << "opaque card";
}

TEST(MediaGenerator, IconIsA64By64RgbaPngWithValidChunks)
{
    expectIconPng(readFile(KF_ICON_PNG), 64);
}

TEST(MediaGenerator, ThemeIconsAreSquarePngsOfTheirSizesAndAScalableSvg)
{
    for (const std::uint32_t size : { 48u, 128u, 256u }) {
        SCOPED_TRACE(size);
        expectIconPng(readFile(std::filesystem::path(KF_GENERATED_DIR)
                          / ("icon-" + std::to_string(size) + ".png")),
            size);
    }

    const Bytes bytes = readFile(std::filesystem::path(KF_GENERATED_DIR) / "icon.svg");
    const std::string svg(bytes.begin(), bytes.end());
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 64 64\""), std::string::npos);
    // Every element is closed in order, and the document ends with the root's end tag.
    std::vector<std::string> open;
    std::size_t elements = 0;
    for (std::size_t at = svg.find('<', 1); at != std::string::npos; at = svg.find('<', at + 1)) {
        const std::size_t close = svg.find('>', at);
        ASSERT_NE(close, std::string::npos);
        const std::string tag = svg.substr(at + 1, close - at - 1);
        const std::string name = tag.substr(0, tag.find_first_of(" /"));
        if (tag.front() == '/') {
            ASSERT_FALSE(open.empty()) << tag;
            EXPECT_EQ("/" + open.back(), tag);
            open.pop_back();
            if (open.empty()) {
                EXPECT_EQ(svg.substr(close + 1), "\n") << "nothing after the root";
            }
        } else {
            ++elements;
            if (tag.back() != '/')
                open.push_back(name);
        }
    }
    EXPECT_TRUE(open.empty());
    EXPECT_GT(elements, 40u) << "a picture, not a blank";
    for (const char* bad : { "nan", "inf" })
        EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
}

TEST(MediaGenerator, WindowsIconHoldsAPngOfEachSizeItsDirectoryNames)
{
    const Bytes file = readFile(std::filesystem::path(KF_GENERATED_DIR) / "icon.ico");
    Reader ico(file);
    EXPECT_EQ(ico.le(2), 0u);
    EXPECT_EQ(ico.le(2), 1u) << "an icon";
    const std::uint32_t count = ico.le(2);
    const std::uint32_t sizes[] = { 16, 24, 32, 48, 64, 256 };
    ASSERT_EQ(count, std::size(sizes));
    std::size_t end = 6 + 16 * count;
    for (const std::uint32_t size : sizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ico.u8(), size & 0xFF);
        EXPECT_EQ(ico.u8(), size & 0xFF);
        ico.skip(2);
        EXPECT_EQ(ico.le(2), 1u) << "planes";
        EXPECT_EQ(ico.le(2), 32u) << "bits a pixel";
        const std::uint32_t length = ico.le(4);
        const std::uint32_t offset = ico.le(4);
        EXPECT_EQ(offset, end) << "entries follow each other";
        ASSERT_LE(std::size_t { offset } + length, file.size());
        expectIconPng(Bytes(file.begin() + offset, file.begin() + offset + length), size);
        end = std::size_t { offset } + length;
    }
    EXPECT_EQ(end, file.size());
}

TEST(MediaGenerator, OutputIsTheSameOnEveryRun)
{
    const std::filesystem::path dir
        = std::filesystem::path(::testing::TempDir()) / "kf_mediagen_again";
    std::filesystem::remove_all(dir);
    const std::string command = std::string("\"") + KF_MEDIAGEN + "\" \"" + (dir / "data").string()
        + "\" \"" + (dir / "images").string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::pair<std::filesystem::path, const char*> pairs[] = {
        { dir / "data" / "bgm.mid", KF_BGM_MID },
        { dir / "data" / "pi002.wav", KF_CORRECT_WAV },
        { dir / "data" / "pi003.wav", KF_WRONG_WAV },
        { dir / "images" / "splash.bmp", KF_SPLASH_BMP },
        { dir / "images" / "icon.png", KF_ICON_PNG },
        { dir / "images" / "icon-48.png", KF_GENERATED_DIR "/icon-48.png" },
        { dir / "images" / "icon-128.png", KF_GENERATED_DIR "/icon-128.png" },
        { dir / "images" / "icon-256.png", KF_GENERATED_DIR "/icon-256.png" },
        { dir / "images" / "icon.svg", KF_GENERATED_DIR "/icon.svg" },
        { dir / "images" / "icon.ico", KF_GENERATED_DIR "/icon.ico" },
    };
    for (const auto& [again, built] : pairs)
        EXPECT_EQ(readFile(again), readFile(built)) << again;
    std::filesystem::remove_all(dir);
}

// The web edition's pictures: the manifest's icons, the maskable one whose card stays inside
// the circle a launcher may cut it to, and the splash as the very pixels of the bitmap.
TEST(MediaGenerator, WebPicturesAreTheManifestsIconsAndTheSplashAsAPng)
{
    // A folder of this run's own: another build's tests may run beside these.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir())
        / ("kf_mediagen_web-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string command
        = std::string("\"") + KF_MEDIAGEN + "\" --web \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    for (const std::uint32_t size : { 192u, 512u }) {
        SCOPED_TRACE(size);
        expectIconPng(readFile(dir / ("icon-" + std::to_string(size) + ".png")), size);
    }

    constexpr std::uint32_t maskable = 512;
    const Bytes raw = storedPngRows(readFile(dir / "icon-maskable-512.png"), maskable, maskable);
    ASSERT_EQ(raw.size(), maskable * (1 + maskable * 4));
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t at = y * (1 + maskable * 4) + 1 + x * 4;
        return Bytes(raw.begin() + static_cast<std::ptrdiff_t>(at),
            raw.begin() + static_cast<std::ptrdiff_t>(at + 4));
    };
    const Bytes ground = pixel(0, 0);
    EXPECT_EQ(ground[3], 255) << "opaque to its edges";
    std::size_t outsideDrawn = 0;
    std::set<Bytes> inside;
    for (std::uint32_t y = 0; y < maskable; ++y) {
        for (std::uint32_t x = 0; x < maskable; ++x) {
            const double dx = x + 0.5 - maskable / 2.0;
            const double dy = y + 0.5 - maskable / 2.0;
            if (std::hypot(dx, dy) > 0.4 * maskable)
                outsideDrawn += pixel(x, y) != ground;
            else if (inside.size() < 64)
                inside.insert(pixel(x, y));
        }
    }
    EXPECT_EQ(outsideDrawn, 0u) << "the card reaches past the safe circle";
    EXPECT_GE(inside.size(), 16u) << "a picture inside it, not a blank";

    static constexpr std::uint8_t vga[16][3] = { { 0x00, 0x00, 0x00 }, { 0x80, 0x00, 0x00 },
        { 0x00, 0x80, 0x00 }, { 0x80, 0x80, 0x00 }, { 0x00, 0x00, 0x80 }, { 0x80, 0x00, 0x80 },
        { 0x00, 0x80, 0x80 }, { 0xC0, 0xC0, 0xC0 }, { 0x80, 0x80, 0x80 }, { 0xFF, 0x00, 0x00 },
        { 0x00, 0xFF, 0x00 }, { 0xFF, 0xFF, 0x00 }, { 0x00, 0x00, 0xFF }, { 0xFF, 0x00, 0xFF },
        { 0x00, 0xFF, 0xFF }, { 0xFF, 0xFF, 0xFF } };
    const Bytes bmp = readFile(KF_SPLASH_BMP);
    const Bytes png = storedPngRows(readFile(dir / "splash.png"), 96, 128);
    ASSERT_EQ(png.size(), 128u * (1 + 96 * 4));
    const std::size_t pixels
        = std::size_t { bmp[10] } | std::size_t { bmp[11] } << 8 | std::size_t { bmp[12] } << 16;
    std::size_t differ = 0;
    for (std::size_t y = 0; y < 128; ++y) {
        for (std::size_t x = 0; x < 96; ++x) {
            const std::uint8_t packed = bmp[pixels + (127 - y) * 48 + x / 2];
            const std::uint8_t index = x % 2 == 0 ? packed >> 4 : packed & 0x0F;
            const std::size_t at = y * (1 + 96 * 4) + 1 + x * 4;
            differ += !std::equal(
                          vga[index], vga[index] + 3, png.begin() + static_cast<std::ptrdiff_t>(at))
                || png[at + 3] != 255;
        }
    }
    EXPECT_EQ(differ, 0u) << "pixels of splash.png unlike the bitmap's";
    std::filesystem::remove_all(dir);
}
} // namespace
