// The card picture: a red sun over a snow-capped mountain and a lake at dusk, a cherry branch
// across the top and a paper strip carrying the glyph 札. It is described as a function from a
// point on the card (96 x 128 units) to paint; the splash samples it once a pixel and dithers,
// the icon samples it many times a pixel at a smaller scale and blends. The scalable icon
// draws the same shapes as SVG paths, from the same numbers.
#include "Media.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace mediagen {
namespace {
constexpr double cardWidth = 96.0;
constexpr double cardHeight = 128.0;
constexpr double horizon = 100.0;

// Colour b laid over colour a with coverage t in 0..1.
struct Paint {
    Vga a;
    Vga b;
    double t;
};

Paint solid(Vga colour)
{
    return Paint { colour, colour, 0.0 };
}
Paint blend(Vga a, Vga b, double t)
{
    return Paint { a, b, std::clamp(t, 0.0, 1.0) };
}

struct Style {
    double outline; // width of the dark rim of the card
    bool details; // the paper strip, the inset line and the falling petals
};

struct Point {
    double x, y;
};

// Signed distance to a rounded rectangle: negative inside.
double roundedBox(Point p, Point topLeft, Point bottomRight, double radius)
{
    const double qx = std::abs(p.x - (topLeft.x + bottomRight.x) / 2)
        - (bottomRight.x - topLeft.x) / 2 + radius;
    const double qy = std::abs(p.y - (topLeft.y + bottomRight.y) / 2)
        - (bottomRight.y - topLeft.y) / 2 + radius;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0)
        - radius;
}

// Distance to the segment ab, and how far along it (0..1) the nearest point lies.
double segmentDistance(Point p, Point a, Point b, double* along = nullptr)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double t
        = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    if (along)
        *along = t;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

struct Stroke {
    Point from;
    Point to;
    double widthFrom;
    double widthTo;
};

// Whether any stroke covers p; margin receives how far p lies inside the stroke it is deepest in.
bool covered(Point p, const Stroke* strokes, std::size_t count, double* margin = nullptr)
{
    bool hit = false;
    double best = -1e9;
    for (std::size_t i = 0; i < count; ++i) {
        double along = 0.0;
        const double d = segmentDistance(p, strokes[i].from, strokes[i].to, &along);
        const double halfWidth
            = (strokes[i].widthFrom + (strokes[i].widthTo - strokes[i].widthFrom) * along) / 2;
        if (d <= halfWidth) {
            hit = true;
            best = std::max(best, halfWidth - d);
        }
    }
    if (margin)
        *margin = best;
    return hit;
}

constexpr Stroke branch[] = {
    { { -3, 21 }, { 10, 17 }, 4.2, 3.8 },
    { { 10, 17 }, { 22, 18 }, 3.8, 3.2 },
    { { 22, 18 }, { 34, 12 }, 3.2, 2.7 },
    { { 34, 12 }, { 46, 11 }, 2.7, 2.2 },
    { { 46, 11 }, { 58, 5 }, 2.2, 1.6 },
    { { 58, 5 }, { 68, -1 }, 1.6, 1.2 },
    { { 22, 18 }, { 28, 27 }, 1.8, 1.3 },
    { { 28, 27 }, { 34, 31 }, 1.3, 1.0 },
    { { 46, 11 }, { 52, 19 }, 1.4, 1.0 },
    { { 10, 17 }, { 7, 25 }, 1.6, 1.1 },
};

struct Blossom {
    Point centre;
    double size;
    double turn;
};

constexpr Blossom blossoms[] = {
    { { 5, 14 }, 1.0, 0.2 },
    { { 17, 12 }, 1.15, 0.9 },
    { { 27, 22 }, 1.0, 0.4 },
    { { 34, 31 }, 0.85, 1.3 },
    { { 39, 8 }, 1.1, 0.1 },
    { { 51, 17 }, 1.0, 0.7 },
    { { 61, 4 }, 0.9, 1.1 },
    { { 7, 26 }, 0.8, 0.5 },
};

constexpr Point buds[] = { { 24, 26 }, { 46, 16 }, { 56, 11 }, { 13, 21 } };

constexpr Point fallingPetals[]
    = { { 80, 22 }, { 71, 36 }, { 88, 58 }, { 78, 80 }, { 58, 86 }, { 86, 92 } };

// The glyph 札 in brush strokes, in a 16 x 26 box.
constexpr Stroke glyph[] = {
    { { 0.5, 7.5 }, { 8.5, 6.8 }, 2.4, 2.2 }, // 木: the bar
    { { 4.6, 0.5 }, { 4.6, 25.5 }, 2.6, 2.0 }, // the stem
    { { 4.2, 9.0 }, { 0.3, 18.0 }, 2.3, 1.5 }, // the left sweep
    { { 5.4, 10.5 }, { 8.2, 14.5 }, 1.8, 2.4 }, // the right dot
    { { 11.6, 1.5 }, { 11.6, 22.0 }, 2.6, 2.3 }, // 乚: the stem
    { { 11.6, 22.0 }, { 15.2, 23.4 }, 2.3, 2.3 }, // the foot
    { { 15.2, 23.4 }, { 15.8, 18.5 }, 2.3, 1.4 }, // the hook
};

double mountainTop(double x)
{
    const double fromPeak = std::max(0.0, std::abs(x - 44.0) - 4.0);
    return 64.0 + 0.26 * std::pow(fromPeak, 1.3);
}

double snowLine(double x)
{
    return 74.0 + 2.2 * std::sin(x * 1.3) + 1.2 * std::sin(x * 0.45);
}

double shoreLine(double x)
{
    return horizon - 1.0 + 1.1 * std::sin(x * 0.9) + 0.7 * std::sin(x * 2.3);
}

Paint sky(Point p)
{
    if (p.y < 36.0)
        return solid(Vga::Navy);
    if (p.y < 84.0)
        return blend(Vga::Navy, Vga::Purple, (p.y - 36.0) / 48.0);
    return blend(Vga::Purple, Vga::Maroon, (p.y - 84.0) / 32.0);
}

Paint sun(Point p, Paint behind)
{
    return std::hypot(p.x - 66.0, p.y - 46.0) < 17.0 ? solid(Vga::Red) : behind;
}

Paint mountain(Point p)
{
    if (p.y < snowLine(p.x))
        return solid(p.x < 45.0 + (p.y - 64.0) * 0.3 ? Vga::White : Vga::Silver);
    // The left slope catches the light, fading towards the foot.
    return p.x < 44.0 ? blend(Vga::Navy, Vga::Blue, 0.5 - (p.y - 64.0) / 60.0) : solid(Vga::Navy);
}

Paint lake(Point p)
{
    const double depth = p.y - horizon;
    const int row = static_cast<int>(std::floor(p.y));
    const double sunHalfWidth = 15.0 - depth * 0.45;
    if (std::abs(p.x - 66.0) < sunHalfWidth + 2.0 * std::sin(depth * 1.7) && row % 3 != 2)
        return solid(row % 3 == 0 ? Vga::Red : Vga::Maroon);
    const double ripple = std::sin(p.x * 0.23 + depth * 2.9) + std::sin(p.x * 0.071 - depth * 1.3);
    if (ripple > 1.35 && row % 2 == 0)
        return solid(Vga::Teal);
    return blend(Vga::Navy, Vga::Black, std::min(0.6, depth / 40.0));
}

Paint flower(Point p, const Blossom& b)
{
    const double dx = p.x - b.centre.x;
    const double dy = p.y - b.centre.y;
    const double r = std::hypot(dx, dy) / b.size;
    const double angle = std::atan2(dy, dx) - b.turn;
    const double edge = 2.3 + 1.5 * std::abs(std::cos(2.5 * angle));
    if (r > edge)
        return Paint { Vga::Black, Vga::Black, -1.0 };
    if (r < 0.6)
        return solid(Vga::Yellow);
    if (r < 1.3)
        return solid(Vga::Fuchsia);
    if (r < 2.0)
        return blend(Vga::White, Vga::Fuchsia, 0.3);
    if ((dx * 0.4 + dy) / b.size > 1.6)
        return solid(Vga::Silver);
    return solid(Vga::White);
}

// The paper strip with the glyph and a red seal.
Paint paperStrip(Point p, bool* hit)
{
    *hit = false;
    const double d = roundedBox(p, { 8, 32 }, { 30, 98 }, 1.0);
    const double cord = segmentDistance(p, { 19.5, 18 }, { 19.5, 32 });
    if (cord < 0.6) {
        *hit = true;
        return solid(Vga::Silver);
    }
    if (d > 0.0)
        return solid(Vga::Black);
    *hit = true;
    if (d > -1.0)
        return solid(Vga::Olive);
    const Point local { p.x - 11.0, p.y - 40.0 };
    if (covered(local, glyph, std::size(glyph)))
        return solid(Vga::Black);
    if (roundedBox(p, { 21, 85 }, { 27, 92 }, 0.5) < 0.0) {
        const double mark = roundedBox(p, { 22, 86 }, { 26, 91 }, 0.0);
        return solid(mark > -1.0 && mark < 0.0 ? Vga::White : Vga::Red);
    }
    return solid(Vga::White);
}

Paint picture(Point p, const Style& style)
{
    for (const Blossom& b : blossoms) {
        const Paint petal = flower(p, b);
        if (petal.t >= 0.0)
            return petal;
    }
    for (const Point& bud : buds) {
        if (std::hypot((p.x - bud.x) * 1.2, p.y - bud.y) < 1.6)
            return solid(Vga::Fuchsia);
    }
    double margin = 0.0;
    if (covered(p, branch, std::size(branch), &margin))
        return solid(margin > 0.9 ? Vga::Maroon : Vga::Black);
    if (style.details) {
        bool onStrip = false;
        const Paint strip = paperStrip(p, &onStrip);
        if (onStrip)
            return strip;
        for (const Point& petal : fallingPetals) {
            const double d = std::hypot(p.x - petal.x, (p.y - petal.y) * 1.4);
            if (d < 1.2)
                return solid(Vga::White);
            if (d < 1.9)
                return solid(Vga::Fuchsia);
        }
    }
    if (p.y >= horizon + 2.0)
        return lake(p);
    if (p.y >= shoreLine(p.x))
        return solid(Vga::Green);
    if (p.y >= mountainTop(p.x))
        return mountain(p);
    return sun(p, sky(p));
}

// Paint at a point of the card; transparent (t < 0) outside it.
Paint card(Point p, const Style& style)
{
    const double edge = roundedBox(p, { 0, 0 }, { cardWidth, cardHeight }, 7.0);
    if (edge > 0.0)
        return Paint { Vga::Black, Vga::Black, -1.0 };
    if (edge > -style.outline)
        return solid(Vga::Black);
    const double inner = roundedBox(p, { 6, 6 }, { cardWidth - 6, cardHeight - 6 }, 3.0);
    if (inner > 1.0 || (!style.details && inner > 0.0))
        return solid(Vga::White);
    if (inner > 0.0)
        return solid(Vga::Gray);
    return picture(p, style);
}

int bayer(int x, int y)
{
    static constexpr int matrix[4][4]
        = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };
    return matrix[y & 3][x & 3];
}

// Softer versions of the VGA colours for the icon, which is free to use any colour.
constexpr Rgb iconColours[16] = {
    { 30, 24, 32 }, // black
    { 122, 30, 38 }, // maroon
    { 52, 112, 66 }, // green
    { 150, 128, 60 }, // olive
    { 30, 40, 96 }, // navy
    { 96, 50, 112 }, // purple
    { 52, 118, 134 }, // teal
    { 204, 200, 210 }, // silver
    { 128, 128, 136 }, // gray
    { 218, 44, 50 }, // red
    { 120, 200, 100 }, // lime
    { 246, 210, 96 }, // yellow
    { 60, 90, 200 }, // blue
    { 238, 132, 176 }, // fuchsia
    { 120, 220, 230 }, // aqua
    { 250, 244, 228 }, // white
};

// The icon at every size: the card without the paper strip, with a thick rim and a soft
// shadow below and to the right.
constexpr Style iconStyle { 3.2, false };
constexpr Point shadowOffset { 3.0, 4.0 };
constexpr double shadowAlpha = 0.35;

// Numbers for the SVG drawing: fixed point, at most two decimals, no locale. Adding 0.0 turns
// a negative zero into zero.
std::string number(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text),
        std::round(value * 100.0) / 100.0 + 0.0, std::chars_format::fixed, 2);
    std::string out(std::begin(text), error == std::errc() ? end : std::begin(text));
    while (out.find('.') != std::string::npos && (out.back() == '0' || out.back() == '.'))
        out.pop_back();
    return out;
}

// Colour b laid over colour a with coverage t, as the raster pictures blend, as #rrggbb.
std::string colour(Vga a, Vga b = Vga::Black, double t = 0.0)
{
    static constexpr char digits[] = "0123456789abcdef";
    const Rgb& x = iconColours[static_cast<int>(a)];
    const Rgb& y = iconColours[static_cast<int>(b)];
    std::string out = "#";
    for (const auto& [from, to] :
        { std::pair { x.r, y.r }, std::pair { x.g, y.g }, std::pair { x.b, y.b } }) {
        const auto part = static_cast<int>(std::lround(from + (to - from) * t));
        out += digits[part >> 4];
        out += digits[part & 0x0F];
    }
    return out;
}

// A closed path through the points.
std::string polygon(const std::vector<Point>& points)
{
    std::string d;
    for (const Point& p : points)
        d += (d.empty() ? "M" : " L") + number(p.x) + "," + number(p.y);
    return d + " Z";
}

// The points of the curve y = f(x) from x = from to x = to, every half unit.
template<typename Curve> std::vector<Point> trace(double from, double to, Curve f)
{
    std::vector<Point> points;
    const int steps = static_cast<int>(std::lround(std::abs(to - from) * 2.0));
    for (int i = 0; i <= steps; ++i) {
        const double x = from + (to - from) * i / steps;
        points.push_back({ x, f(x) });
    }
    return points;
}

// A vertical gradient in the card's units.
std::string gradient(const char* id, double from, double to,
    std::initializer_list<std::pair<double, std::string>> stops)
{
    std::string out = std::string("<linearGradient id=\"") + id
        + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + number(from) + "\" x2=\"0\" y2=\""
        + number(to) + "\">";
    for (const auto& [offset, stop] : stops)
        out += "<stop offset=\"" + number(offset) + "\" stop-color=\"" + stop + "\"/>";
    return out + "</linearGradient>\n";
}

std::string element(const std::string& name, const std::string& attributes)
{
    return "<" + name + " " + attributes + "/>\n";
}

std::string attribute(const char* name, const std::string& value)
{
    return std::string(name) + "=\"" + value + "\" ";
}
} // namespace

IndexedImage drawSplash()
{
    const Style style { 1.2, true };
    IndexedImage image;
    image.width = static_cast<int>(cardWidth);
    image.height = static_cast<int>(cardHeight);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Paint paint = card({ x + 0.5, y + 0.5 }, style);
            const bool upper = paint.t * 16.0 > bayer(x, y) + 0.5;
            image.pixels.push_back(paint.t < 0.0 ? Vga::Black : upper ? paint.b : paint.a);
        }
    }
    return image;
}

RgbaImage drawIcon(int size)
{
    // Six by six samples a pixel at 64 x 64, about as many samples in all at the other sizes.
    const int samples = std::max(2, 384 / size);
    const double zoom = size / 64.0;
    const double scale = 60.0 * zoom / cardHeight;
    const Point corner { 9.5 * zoom, 1.0 * zoom };

    RgbaImage image;
    image.width = size;
    image.height = size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[4] = { 0, 0, 0, 0 }; // premultiplied
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Point at { (x + (sx + 0.5) / samples - corner.x) / scale,
                        (y + (sy + 0.5) / samples - corner.y) / scale };
                    const Paint paint = card(at, iconStyle);
                    if (paint.t >= 0.0) {
                        const Rgb& a = iconColours[static_cast<int>(paint.a)];
                        const Rgb& b = iconColours[static_cast<int>(paint.b)];
                        sum[0] += a.r + (b.r - a.r) * paint.t;
                        sum[1] += a.g + (b.g - a.g) * paint.t;
                        sum[2] += a.b + (b.b - a.b) * paint.t;
                        sum[3] += 1.0;
                        continue;
                    }
                    const double d = roundedBox({ at.x - shadowOffset.x, at.y - shadowOffset.y },
                        { 0, 0 }, { cardWidth, cardHeight }, 7.0);
                    sum[3] += shadowAlpha * std::clamp(0.5 - d / 5.0, 0.0, 1.0);
                }
            }
            const double alpha = sum[3] / (samples * samples);
            for (int c = 0; c < 3; ++c) {
                const double value = alpha > 0.0 ? sum[c] / (samples * samples) / alpha : 0.0;
                image.pixels.push_back(
                    static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))));
            }
            image.pixels.push_back(static_cast<std::uint8_t>(std::lround(alpha * 255.0)));
        }
    }
    return image;
}

RgbaImage drawMaskableIcon(int size)
{
    // The card and its shadow reach 39 of the icon's 64 units from its centre: at 5/8 of the
    // width they stay inside the circle of radius 0.4 of the width.
    const int inner = size * 5 / 8;
    const int offset = (size - inner) / 2;
    const RgbaImage card = drawIcon(inner);
    const Rgb& ground = iconColours[static_cast<int>(Vga::White)];
    RgbaImage image;
    image.width = size;
    image.height = size;
    image.pixels.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int cx = x - offset;
            const int cy = y - offset;
            const bool onCard = cx >= 0 && cy >= 0 && cx < inner && cy < inner;
            const std::size_t at = onCard
                ? (static_cast<std::size_t>(cy) * static_cast<std::size_t>(inner)
                      + static_cast<std::size_t>(cx))
                    * 4
                : 0;
            const double alpha = onCard ? card.pixels[at + 3] / 255.0 : 0.0;
            const std::uint8_t under[3] = { ground.r, ground.g, ground.b };
            for (std::size_t c = 0; c < 3; ++c) {
                const double over = onCard ? card.pixels[at + c] : 0.0;
                image.pixels.push_back(static_cast<std::uint8_t>(
                    std::lround(over * alpha + under[c] * (1.0 - alpha))));
            }
            image.pixels.push_back(255);
        }
    }
    return image;
}

RgbaImage toRgba(const IndexedImage& image)
{
    RgbaImage out;
    out.width = image.width;
    out.height = image.height;
    for (const Vga index : image.pixels) {
        const Rgb& colour = vgaPalette[static_cast<std::size_t>(index)];
        out.pixels.insert(out.pixels.end(), { colour.r, colour.g, colour.b, 255 });
    }
    return out;
}

std::string drawIconSvg()
{
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                      "viewBox=\"0 0 64 64\">\n<defs>\n";
    svg += gradient("sky", 36.0, 116.0,
        { { 0.0, colour(Vga::Navy) }, { 0.6, colour(Vga::Purple) }, { 1.0, colour(Vga::Maroon) } });
    // The lit left slope: blue at half strength at the top, gone 30 units lower.
    svg += gradient("slope", 64.0, 94.0,
        { { 0.0, colour(Vga::Navy, Vga::Blue, 0.5) }, { 1.0, colour(Vga::Navy) } });
    svg += gradient("lake", horizon, horizon + 24.0,
        { { 0.0, colour(Vga::Navy) }, { 1.0, colour(Vga::Navy, Vga::Black, 0.6) } });
    svg += "<clipPath id=\"picture\"><rect x=\"6\" y=\"6\" width=\"84\" height=\"116\" "
           "rx=\"3\"/></clipPath>\n</defs>\n";

    // The card in its own units (96 x 128), placed on the canvas as drawIcon places it: 60
    // pixels of 64 high, 9.5 from the left and 1 from the top.
    svg += "<g transform=\"translate(9.5 1) scale(0.46875)\">\n";
    // The raster shadow fades out over its edge; a flat one, a little lighter, looks alike.
    svg += element("rect",
        attribute("x", number(shadowOffset.x)) + attribute("y", number(shadowOffset.y))
            + "width=\"96\" height=\"128\" rx=\"7\" "
            + attribute("fill-opacity", number(shadowAlpha * 0.7)));
    svg += element(
        "rect", "width=\"96\" height=\"128\" rx=\"7\" " + attribute("fill", colour(Vga::Black)));
    const double rim = iconStyle.outline;
    svg += element("rect",
        attribute("x", number(rim)) + attribute("y", number(rim))
            + attribute("width", number(cardWidth - 2 * rim))
            + attribute("height", number(cardHeight - 2 * rim)) + attribute("rx", number(7.0 - rim))
            + attribute("fill", colour(Vga::White)));

    svg += "<g clip-path=\"url(#picture)\">\n";
    svg += element("rect", "x=\"6\" y=\"6\" width=\"84\" height=\"96\" fill=\"url(#sky)\"");
    svg += element("circle", "cx=\"66\" cy=\"46\" r=\"17\" " + attribute("fill", colour(Vga::Red)));

    // The mountain, its lit left slope, and the snow above the snow line: white on the
    // left, silver on the right.
    std::vector<Point> ridge = trace(6.0, 90.0, mountainTop);
    std::vector<Point> outline = ridge;
    outline.insert(outline.end(), { { 90, horizon }, { 6, horizon } });
    svg += element("path", attribute("d", polygon(outline)) + attribute("fill", colour(Vga::Navy)));
    std::vector<Point> slope = trace(6.0, 44.0, mountainTop);
    slope.insert(slope.end(), { { 44, horizon }, { 6, horizon } });
    svg += element("path", attribute("d", polygon(slope)) + "fill=\"url(#slope)\"");
    std::vector<Point> snow;
    for (const Point& p : ridge) {
        if (p.y < snowLine(p.x))
            snow.push_back(p);
    }
    const std::vector<Point> below = trace(snow.back().x, snow.front().x, snowLine);
    snow.insert(snow.end(), below.begin(), below.end());
    svg += element("path", attribute("d", polygon(snow)) + attribute("fill", colour(Vga::White)));
    svg += "<clipPath id=\"shade\"><path d=\""
        + polygon({ { 43.8, 60 }, { 96, 60 }, { 96, 90 }, { 52.8, 90 } }) + "\"/></clipPath>\n";
    svg += element("path",
        attribute("d", polygon(snow)) + attribute("fill", colour(Vga::Silver))
            + "clip-path=\"url(#shade)\"");

    // The shore, the lake and the sun's broken reflection in it.
    std::vector<Point> shore = trace(6.0, 90.0, shoreLine);
    shore.insert(shore.end(), { { 90, horizon + 2.0 }, { 6, horizon + 2.0 } });
    svg += element("path", attribute("d", polygon(shore)) + attribute("fill", colour(Vga::Green)));
    svg += element("rect",
        attribute("y", number(horizon + 2.0)) + "x=\"6\" width=\"84\" height=\"20\" "
            + "fill=\"url(#lake)\"");
    for (int row = static_cast<int>(horizon) + 2; row < 122; ++row) {
        const double halfWidth = 15.0 - (row + 0.5 - horizon) * 0.45;
        if (row % 3 == 2 || halfWidth <= 0.0)
            continue;
        svg += element("rect",
            attribute("x", number(66.0 - halfWidth)) + attribute("y", std::to_string(row))
                + attribute("width", number(2.0 * halfWidth)) + "height=\"1\" "
                + attribute("fill", colour(row % 3 == 0 ? Vga::Red : Vga::Maroon)));
    }

    // The cherry branch: a dark rim round a maroon core.
    for (const bool core : { false, true }) {
        for (const Stroke& s : branch) {
            const double width = (s.widthFrom + s.widthTo) / 2.0 - (core ? 1.8 : 0.0);
            if (width <= 0.0)
                continue;
            svg += element("line",
                attribute("x1", number(s.from.x)) + attribute("y1", number(s.from.y))
                    + attribute("x2", number(s.to.x)) + attribute("y2", number(s.to.y))
                    + attribute("stroke", colour(core ? Vga::Maroon : Vga::Black))
                    + attribute("stroke-width", number(width)) + "stroke-linecap=\"round\"");
        }
    }
    for (const Point& bud : buds) {
        svg += element("ellipse",
            attribute("cx", number(bud.x)) + attribute("cy", number(bud.y))
                + attribute("rx", number(1.6 / 1.2)) + "ry=\"1.6\" "
                + attribute("fill", colour(Vga::Fuchsia)));
    }
    // Each blossom: five petals round a pink heart with a yellow eye.
    constexpr double pi = 3.14159265358979323846;
    for (const Blossom& b : blossoms) {
        std::vector<Point> petals;
        for (int i = 0; i < 60; ++i) {
            const double angle = 2.0 * pi * i / 60.0;
            const double r = b.size * (2.3 + 1.5 * std::abs(std::cos(2.5 * (angle - b.turn))));
            petals.push_back(
                { b.centre.x + r * std::cos(angle), b.centre.y + r * std::sin(angle) });
        }
        svg += element(
            "path", attribute("d", polygon(petals)) + attribute("fill", colour(Vga::White)));
        const std::pair<double, std::string> rings[] = {
            { 2.0, colour(Vga::White, Vga::Fuchsia, 0.3) },
            { 1.3, colour(Vga::Fuchsia) },
            { 0.6, colour(Vga::Yellow) },
        };
        for (const auto& [radius, fill] : rings) {
            svg += element("circle",
                attribute("cx", number(b.centre.x)) + attribute("cy", number(b.centre.y))
                    + attribute("r", number(radius * b.size)) + attribute("fill", fill));
        }
    }
    svg += "</g>\n</g>\n</svg>\n";
    return svg;
}

} // namespace mediagen
