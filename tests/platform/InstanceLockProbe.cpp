// Takes the one-copy lock on the target it is given, as the program does. Prints "first" and
// holds the lock until its input closes, or prints "another" and exits with 3.

#include "InstanceLock.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: instance_lock_probe TARGET\n", stderr);
        return 2;
    }
    platform::InstanceLock lock(argv[1]);
    if (lock.AnotherInstanceRunning()) {
        std::puts("another");
        return 3;
    }
    std::puts("first");
    std::fflush(stdout);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) > 0) { }
    return 0;
}
