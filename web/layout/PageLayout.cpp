// Writes the page's layout, the windows' part of its style sheet, from the program's table of
// its windows (core's WindowLayout.h): each window's size and font, and each control's place,
// size, font, alignment, border and colours, as the custom properties that the page's own
// style.css draws its windows by (a control's --x, --y, --w, --h in twips and --pt in points,
// a window's --ww, --wh and --wfont in twips). Run at build time on the build machine; the
// page's look (its colours, the borders of buttons and dialogs, the scale and the phone's
// column) stays in style.css.
//
//   kf_page_layout > layout.css

#include "WindowLayout.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Properties = std::vector<std::pair<std::string, std::string>>;

std::string Number(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Colour(const layout::Rgb& rgb)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    // #rrggbb as #rgb where it can be.
    if (hex[1] == hex[2] && hex[3] == hex[4] && hex[5] == hex[6])
        return { '#', hex[1], hex[3], hex[5] };
    return hex;
}

// A line of `pixels` at 96 dpi, never thinner than one CSS pixel.
std::string Line(int pixels)
{
    return "max(1px,calc(" + std::to_string(15 * pixels) + "*var(--tw))) solid";
}

Properties PropertiesOf(Window window, const layout::ControlRow& row)
{
    Properties p {
        { "--x", std::to_string(row.place.left) },
        { "--y", std::to_string(row.place.top) },
        { "--w", std::to_string(row.place.width) },
        { "--h", std::to_string(row.place.height) },
    };
    const double points = layout::PointsOf(window, row);
    if (points > 0 && row.kind != layout::Kind::Rectangle && row.kind != layout::Kind::Picture)
        p.emplace_back("--pt", Number(points));
    if (row.kind == layout::Kind::Label) {
        if (row.align != layout::Align::Centre)
            p.emplace_back(
                "justify-content", row.align == layout::Align::Left ? "flex-start" : "flex-end");
        if (row.opaque)
            p.emplace_back("background", "var(--window)");
        if (row.border)
            p.emplace_back("border", Line(1));
        if (row.ink)
            p.emplace_back("color", Colour(*row.ink));
    }
    if (row.fill)
        p.emplace_back("background", Colour(*row.fill));
    if (row.outline > 0)
        p.emplace_back("border", Line(row.outline));
    return p;
}

void Rule(const std::string& selector, const Properties& properties)
{
    if (properties.empty())
        return;
    std::cout << selector << '{';
    for (std::size_t i = 0; i < properties.size(); ++i)
        std::cout << (i ? ";" : "") << properties[i].first << ':' << properties[i].second;
    std::cout << "}\n";
}

std::string Name(std::string_view name)
{
    return std::string(name);
}

} // namespace

int main()
{
    // Which names more than one window has: their rules name the window too.
    std::map<Control, int> windowsWith;
    for (const layout::WindowRow& window : layout::kWindows)
        for (int c = 0; c < kControlCount; ++c)
            windowsWith[static_cast<Control>(c)]
                += ControlCount(window.window, static_cast<Control>(c)) > 0 ? 1 : 0;

    // The largest window with a title bar, which the page's scale fits to the viewport; the
    // dialog's, which the dialogs' scale fits too; and the board's side, whose buttons the
    // scale never draws under the size of a finger.
    int deskWidth = 0;
    int deskHeight = 0;
    int dialogWidth = 0;
    int dialogHeight = 0;
    for (const layout::WindowRow& window : layout::kWindows) {
        if (window.frame == layout::Frame::Single) {
            deskWidth = std::max(deskWidth, window.width);
            deskHeight = std::max(deskHeight, window.height);
        } else if (window.frame == layout::Frame::Dialog) {
            dialogWidth = std::max(dialogWidth, window.width);
            dialogHeight = std::max(dialogHeight, window.height);
        }
    }
    int boardLeft = 1 << 30;
    int boardRight = 0;
    for (int i = 0; i < ControlCount(Window::Game, Control::cmdKanji); ++i) {
        const layout::Twips& at = layout::Find(Window::Game, Control::cmdKanji, i)->place;
        boardLeft = std::min(boardLeft, at.left);
        boardRight = std::max(boardRight, at.left + at.width);
    }

    std::cout << "/* made from the program's table of its windows */\n";
    Rule(":root",
        { { "--desk-w", std::to_string(deskWidth) }, { "--desk-h", std::to_string(deskHeight) },
            { "--dialog-w", std::to_string(dialogWidth) },
            { "--dialog-h", std::to_string(dialogHeight) },
            { "--board", std::to_string(boardRight - boardLeft) } });
    for (const layout::WindowRow& window : layout::kWindows) {
        const std::string selector = "[data-window=" + Name(NameOf(window.window)) + "]";
        Properties p { { "--ww", std::to_string(window.width) },
            { "--wh", std::to_string(window.height) } };
        // The window's font in twips (20 to a point): the page scales it as it scales places.
        if (window.points > 0)
            p.emplace_back("--wfont", Number(window.points * 20));
        if (window.background)
            p.emplace_back("background", Colour(*window.background));
        Rule(selector, p);

        // An array's rows share a rule for what they have in common.
        std::map<Control, std::vector<const layout::ControlRow*>> arrays;
        for (const layout::ControlRow& row : window.controls)
            arrays[row.control].push_back(&row);
        for (const auto& [control, rows] : arrays) {
            std::string base = "[data-control=";
            base += Name(NameOf(control));
            base += "]";
            if (windowsWith[control] > 1)
                base.insert(0, selector + " ");
            if (rows.size() == 1) {
                Rule(base, PropertiesOf(window.window, *rows.front()));
                continue;
            }
            Properties common = PropertiesOf(window.window, *rows.front());
            for (const layout::ControlRow* row : rows) {
                const Properties own = PropertiesOf(window.window, *row);
                std::erase_if(common, [&own](const auto& property) {
                    return std::find(own.begin(), own.end(), property) == own.end();
                });
            }
            Rule(base, common);
            for (const layout::ControlRow* row : rows) {
                Properties own = PropertiesOf(window.window, *row);
                std::erase_if(own, [&common](const auto& property) {
                    return std::find(common.begin(), common.end(), property) != common.end();
                });
                // The page gives each of an array's elements the id of its name and index.
                // (as an attribute, which gives way to the phone's column).
                Rule("[id=" + Name(NameOf(control)) + std::to_string(row->index) + "]", own);
            }
        }
    }
    return std::cout.good() ? 0 : 1;
}
