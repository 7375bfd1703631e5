// Takes the single-instance lock like the program does. Prints "first" and holds the lock
// until its input closes, or prints "another" and exits with 3.

#include "SingleInstance.h"

#include <cstdio>
#include <unistd.h>

int main()
{
    if (platform::AnotherInstanceRunning()) {
        std::puts("another");
        return 3;
    }
    std::puts("first");
    std::fflush(stdout);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) > 0) { }
    return 0;
}
