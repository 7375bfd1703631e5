// ことのは札 in a browser: the page's module. Here the outside world is gathered once, as the
// desktop's main() gathers it, and handed to the program (web/Bindings.cpp): the clock, the
// deal's generator and seed, the sound over Web Audio and the score file in the browser's
// storage. The page (web/site/js) then starts the program through the module's bindings.

#include "BrowserStorage.h"
#include "M_Function.h"
#include "PageContext.h"
#include "Program.h"
#include "Random.h"
#include "SoundServices.h"
#include "TickCount.h"

#include <chrono>
#include <memory>

namespace {

// The one value of the site's storage that holds the score file's bytes.
constexpr const char* kScoreKey = "kotonohafuda.score";

// The score file's very bytes, in the browser's storage: a value that holds no bytes is a
// damaged file; storage the page may not use at all (turned off, blocked) keeps no file, so
// the game starts from the defaults and the first save tells the player that the scores could
// not be saved, as a write the browser refuses does. A save writes one value in one step and
// leaves nothing behind.
ScoreFile ScoreFileInStorage()
{
    return {
        .read =
            [](std::size_t limit) {
                platform::StoredValue value = platform::ReadStoredValue(kScoreKey, limit);
                switch (value.found) {
                case platform::StoredValue::Found::Bytes:
                    return ScoreFileContents { ScoreFileContents::Found::Bytes,
                        std::move(value.bytes) };
                case platform::StoredValue::Found::Missing:
                case platform::StoredValue::Found::Refused:
                    return ScoreFileContents { ScoreFileContents::Found::Missing, {} };
                case platform::StoredValue::Found::Unreadable:
                    break;
                }
                return ScoreFileContents { ScoreFileContents::Found::Unreadable, {} };
            },
        .replace
        = [](const std::string& bytes) { return platform::WriteStoredValue(kScoreKey, bytes); },
        .clearLeftover = [] {},
    };
}

} // namespace

int main()
{
    // The page keeps these to its end: main returns, the module stays.
    static const std::unique_ptr<platform::SoundServices> sound = platform::SystemSoundServices();
    // The site's root is the program's folder: the sound services take its data names
    // ("/data/pi002.wav") as addresses relative to the page.
    static M_Function media("/", *sound);
    static SeededRandom rnd;
    static const ScoreFile scoreFile = ScoreFileInStorage();
    platform::AskToKeepStorage();
    page::Attach({
        .rnd = rnd,
        .tickCount = &platform::GetTickCount,
        .clockSeed =
            [] {
                return static_cast<std::uint64_t>(
                    std::chrono::system_clock::now().time_since_epoch().count());
            },
        .anotherInstanceRunning = {},
        .media = media,
        .scoreFile = scoreFile,
    });
    return 0;
}
