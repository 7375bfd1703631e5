// The page's names of the program's windows and controls, name by name against core's lists:
// each window of the page (index.html's data-window) and each of its controls (data-control,
// and the arrays that js/page.js makes) is one that core names in that window, and every
// control of core's table of the windows is on the page.

#include "WindowLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& name)
{
    std::ifstream in(std::string(KF_SITE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Each window's control names as the page has them, from index.html and page.js.
struct PageNames {
    std::map<std::string, std::set<std::string>> controls; // by window name
    std::set<std::string> windowsInScript; // the window names page.js uses
};

PageNames Names()
{
    PageNames page;
    // A control belongs to the window whose element came last before it.
    const std::string html = Read("index.html");
    const std::regex attribute(R"re(data-(window|control)="([^"]*)")re");
    std::string window;
    for (auto m = std::sregex_iterator(html.begin(), html.end(), attribute);
         m != std::sregex_iterator(); ++m) {
        if ((*m)[1] == "window") {
            window = (*m)[2];
            page.controls[window];
        } else {
            EXPECT_FALSE(window.empty()) << (*m)[2] << " outside every window";
            page.controls[window].insert((*m)[2]);
        }
    }
    // The arrays page.js makes: the title's rows before its credit, the board in the game's.
    const std::string script = Read("js/page.js");
    const std::regex made(R"re(make\('\w+', '(\w+)')re");
    for (auto m = std::sregex_iterator(script.begin(), script.end(), made);
         m != std::sregex_iterator(); ++m) {
        const std::string control = (*m)[1];
        page.controls[control == "cmdKanji" ? "frmMain" : "frmTitle"].insert(control);
    }
    const std::regex windowName(R"re('(frm\w*)')re");
    for (auto m = std::sregex_iterator(script.begin(), script.end(), windowName);
         m != std::sregex_iterator(); ++m)
        page.windowsInScript.insert((*m)[1]);
    return page;
}

TEST(PageNames, EveryNameOfThePageIsCoresInItsWindow)
{
    const PageNames page = Names();
    EXPECT_EQ(page.controls.size(), static_cast<std::size_t>(kWindowCount));
    for (const auto& [windowName, controls] : page.controls) {
        SCOPED_TRACE(windowName);
        const auto window = WindowNamed(windowName);
        ASSERT_TRUE(window) << "no window of core's is named so";
        for (const std::string& controlName : controls) {
            SCOPED_TRACE(controlName);
            const auto control = ControlNamed(controlName);
            ASSERT_TRUE(control) << "no control of core's is named so";
            if (*control == Control::Caption)
                EXPECT_NE(layout::LayoutOf(*window).caption, nullptr);
            else
                EXPECT_GT(ControlCount(*window, *control), 0) << "not a control of this window";
        }
    }
    for (const std::string& name : page.windowsInScript)
        EXPECT_TRUE(WindowNamed(name)) << name;
    EXPECT_FALSE(page.windowsInScript.empty());
}

TEST(PageNames, EveryControlOfCoresTableIsOnThePage)
{
    const PageNames page = Names();
    for (const layout::WindowRow& window : layout::kWindows) {
        const auto found = page.controls.find(std::string(NameOf(window.window)));
        ASSERT_NE(found, page.controls.end()) << NameOf(window.window);
        for (const layout::ControlRow& row : window.controls)
            EXPECT_TRUE(found->second.count(std::string(NameOf(row.control))))
                << NameOf(window.window) << " " << NameOf(row.control);
    }
}

} // namespace
