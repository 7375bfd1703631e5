#!/usr/bin/env bash
# The long soak: 1000 whole games (or as many as the first argument says) in one process,
# through the real windows and the real sound layer, in a sanitizer build of its own
# (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer) in build/soak, apart from the
# test command's build/test. Prints the memory after every tenth game and the figures of the
# run; fails on a leak, a sanitizer error, a lost score or a heap that grows with the games.
source "$(dirname "$0")/lib.sh"
games="${1:-1000}"
set_up
cmake -S . -B build/soak -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKF_WERROR=ON -DKF_SANITIZE=ON
cmake --build build/soak --target soak_tests
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
KF_SOAK_GAMES="$games" exec build/soak/tests/robustness/soak_tests --gtest_filter='Soak.*'
