#pragma once
// A front end of the tests' own, with no window and no browser: it keeps what the program
// shows (the open windows, every control's text and state, the box that is up), runs the
// timers on a clock the test moves, records the sounds, and hands the program its events as a
// player would. It is the third front end beside the desktop's and the page's.

#include "HighScores.h"
#include "Media.h"
#include "Program.h"
#include "ProgramView.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// The UTF-8 characters of a text, one string each.
inline std::vector<std::string> CharactersOf(const std::string& text)
{
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// Every text the program shows is made of the characters it says it may show, which the
// page's font is cut to: a new text with a new character fails here first.
inline void ExpectShowable(const std::string& text)
{
    static const std::set<std::string> showable = [] {
        std::set<std::string> all { "\n" };
        for (const std::string& t : ShownTexts())
            for (const std::string& c : CharactersOf(t))
                all.insert(c);
        for (const std::string& c : CharactersOf(kNumberCharacters))
            all.insert(c);
        return all;
    }();
    for (const std::string& c : CharactersOf(text))
        EXPECT_TRUE(showable.count(c))
            << "\"" << c << "\" of \"" << text << "\" is not among ShownTexts()";
}

class RecordingView final : public ProgramView {
public:
    // Window events and boxes in order: "open frmTitle", "close frmInit", "hide frmMain", "box
    // ゲームスタート", "end"; with the sounds, when the media recorder shares the log.
    std::vector<std::string> log;
    std::set<Window> open;
    std::map<Window, bool> visible;
    std::optional<Box> box;
    bool ended = false;

    // Every text and enabled state, by place; a window's controls are cleared when it opens.
    std::map<std::tuple<Window, Control, int>, std::string> texts;
    std::map<std::tuple<Window, Control, int>, bool> disabled;

    struct Running {
        int interval;
        std::uint64_t due;
    };
    std::map<Timer, Running> timers;
    std::map<Timer, int> intervals; // each timer's interval when it was last started
    std::uint64_t now = 0; // the timers' clock, in ms

    std::string Text(Window w, Control c, int i = 0) const
    {
        const auto found = texts.find({ w, c, i });
        return found == texts.end() ? std::string() : found->second;
    }
    bool Enabled(Window w, Control c, int i = 0) const { return !disabled.count({ w, c, i }); }
    bool Logged(const std::string& entry) const
    {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    void Open(Window window) override
    {
        log.push_back("open " + std::string(NameOf(window)));
        open.insert(window);
        visible[window] = true;
        std::erase_if(texts, [window](const auto& t) { return std::get<0>(t.first) == window; });
        std::erase_if(disabled, [window](const auto& t) { return std::get<0>(t.first) == window; });
    }
    void Close(Window window) override
    {
        log.push_back("close " + std::string(NameOf(window)));
        open.erase(window);
    }
    void SetVisible(Window window, bool shown) override
    {
        log.push_back((shown ? "show " : "hide ") + std::string(NameOf(window)));
        visible[window] = shown;
    }
    void SetText(const Place& place, const std::string& text) override
    {
        ExpectShowable(text);
        texts[{ place.window, place.control, place.index }] = text;
    }
    void SetEnabled(const Place& place, bool enabled) override
    {
        if (enabled)
            disabled.erase({ place.window, place.control, place.index });
        else
            disabled[{ place.window, place.control, place.index }] = true;
    }
    void StartTimer(Timer timer, int intervalMs) override
    {
        timers[timer] = { intervalMs, now + static_cast<std::uint64_t>(intervalMs) };
        intervals[timer] = intervalMs;
    }
    void StopTimer(Timer timer) override { timers.erase(timer); }
    void ShowBox(const Box& shown) override
    {
        for (const std::string& text : { shown.title, shown.text })
            ExpectShowable(text);
        for (const auto& [answer, caption] : shown.buttons)
            ExpectShowable(caption);
        log.push_back("box " + shown.title);
        box = shown;
    }
    void End() override
    {
        log.push_back("end");
        ended = true;
    }
};

// The sounds, named as the game asks for them, in the view's log.
class RecordingMedia final : public Media {
public:
    explicit RecordingMedia(std::vector<std::string>& log)
        : log_(log)
    { }
    const std::string& GetAppPath() const override { return folder_; }
    std::int16_t PlaySoundFile(const std::string& path, std::int16_t mode) override
    {
        log_.push_back("sound " + path + " " + std::to_string(mode));
        return 1;
    }
    void PlayMidi(const std::string& path) override { log_.push_back("midi " + path); }
    void CheckMidiLoop() override { log_.push_back("music check"); }

private:
    std::vector<std::string>& log_;
    std::string folder_ = "/game/";
};

// The score file, kept in memory.
struct StoredScores {
    std::optional<std::string> bytes; // none: no file
    bool refuse = false; // every save fails, as on a full disk
    int saves = 0;

    ScoreFile File()
    {
        return {
            .read =
                [this](std::size_t) {
                    return bytes ? ScoreFileContents { ScoreFileContents::Found::Bytes, *bytes }
                                 : ScoreFileContents {};
                },
            .replace =
                [this](const std::string& b) {
                    ++saves;
                    if (!refuse)
                        bytes = b;
                    return !refuse;
                },
            .clearLeftover = [] {},
        };
    }
};

// The program with this front end: the test's clock, a seeded deal, the sounds recorded and
// the score file in memory. The player's hands are the methods below.
class FrontEnd {
public:
    FrontEnd()
        : program(view,
            { .rnd = rnd,
                .tickCount = [this] { return static_cast<std::uint32_t>(view.now + 7000); },
                .clockSeed = [] { return 20261213U; },
                .anotherInstanceRunning = [this] { return anotherCopy; },
                .media = media,
                .scoreFile = file })
    { }

    // Moves the clock by `ms`, firing each timer as it comes due, in order; a timer keeps
    // ticking every interval until it is stopped.
    void Wait(std::uint64_t ms)
    {
        const std::uint64_t until = view.now + ms;
        for (;;) {
            auto next = view.timers.end();
            for (auto t = view.timers.begin(); t != view.timers.end(); ++t)
                if (t->second.due <= until
                    && (next == view.timers.end() || t->second.due < next->second.due))
                    next = t;
            if (next == view.timers.end())
                break;
            const Timer timer = next->first;
            view.now = next->second.due;
            next->second.due += static_cast<std::uint64_t>(next->second.interval);
            program.TimerFired(timer);
        }
        view.now = until;
    }

    // Presses a button of the box that is up.
    void Answer(BoxAnswer answer)
    {
        view.box.reset();
        program.BoxClosed(answer);
    }
    void Press(Window w, Control c, int i = 0) { program.Pressed({ w, c, i }); }

    // The board position whose kanji reads as the question asked.
    int RightButton() const
    {
        const std::string reading = view.Text(Window::Game, Control::lblYomi);
        for (int i = 0; i < kBoardSize; ++i) {
            const auto at = static_cast<std::size_t>(i);
            if (program.Words().YomiList[at] == reading)
                return i;
        }
        return -1;
    }

    // From the start to a filled title window, the score file as it is.
    void UpToTheTitle()
    {
        program.Start();
        Wait(kSplashMs);
        if (view.box)
            Answer(BoxAnswer::Ok);
        Wait(kFillDelayMs);
    }
    // From the title, a stage chosen up to its start message.
    void UpToTheStartMessage(int stage)
    {
        Press(Window::Title, Control::cmdLevel, stage);
        Wait(kFillDelayMs);
    }

    RecordingView view;
    RecordingMedia media { view.log };
    SeededRandom rnd { 1 };
    StoredScores scores;
    ScoreFile file = scores.File();
    bool anotherCopy = false;
    Program program;
};
