// The page's module: for now one call that shows the page reaching core through the module;
// the page's own wiring of core's interfaces to the browser's services takes its place.
#include "modQuizData.h"

#include <emscripten/bind.h>

namespace {
// How many words a stage's table holds.
int StageWordCount(int stage)
{
    return static_cast<int>(StageWords(static_cast<std::int16_t>(stage)).size());
}
} // namespace

EMSCRIPTEN_BINDINGS(kotonohafuda)
{
    emscripten::function("stageWordCount", &StageWordCount);
}
