// ことのは札 in a browser: the page's module. Here the outside world is gathered once, as the
// desktop's main() gathers it, and handed to the program (web/Bindings.cpp): the clock, the
// deal's generator and seed, the sound over Web Audio and the score file in the browser's
// storage. The page (web/site/js) then starts the program through the module's bindings.

#include "BrowserStorage.h"
#include "HighScores.h"
#include "M_Function.h"
#include "PageContext.h"
#include "Program.h"
#include "Random.h"
#include "SoundServices.h"
#include "TickCount.h"

#include <memory>
#include <string>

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
        // The browser is asked to keep the storage once it holds something worth keeping:
        // some browsers (Firefox) put the question to the player, who is then between games
        // with a best just saved, never at the start nor in a tab where the game is already
        // open (which saves nothing).
        .bestKept = &platform::AskToKeepStorage,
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
    // The program holds the score file by reference: it lives as long as the page.
    static const ScoreFile scoreFile = ScoreFileInStorage();
    page::Attach({
        .rnd = rnd,
        .tickCount = &platform::GetTickCount,
        .clockSeed = &platform::ClockSeed,
        .anotherInstanceRunning = {},
        .media = media,
        .scoreFile = scoreFile,
    });
    return 0;
}
