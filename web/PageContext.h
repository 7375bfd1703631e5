#pragma once
// What the page's program takes from the browser, gathered once by web/main.cpp as the
// desktop's main gathers its own: the clock, the deal's seed, the sound over Web Audio and the
// score file in the site's storage. The one-copy test is the page's: it asks the browser
// (Web Locks) before it starts the program, and hands the answer to start().

#include "Program.h"

namespace page {
// From now on the page's calls drive one program with `outside`, whose parts live as long as
// the page; its anotherInstanceRunning is the answer the page gives to start().
void Attach(Outside outside);
} // namespace page
