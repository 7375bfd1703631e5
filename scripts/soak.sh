#!/usr/bin/env bash
# The long soak: 200 whole games (or as many as the first argument says) in one process,
# through the real windows and the real sound layer, in the test build (AddressSanitizer,
# LeakSanitizer, UndefinedBehaviorSanitizer). Prints the memory after every tenth game and
# the figures of the run; fails on a leak, a sanitizer error, a lost score or memory growth.
set -euo pipefail
cd "$(dirname "$0")/.."
games="${1:-200}"
bash scripts/setup-debian.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKF_WERROR=ON -DKF_SANITIZE=ON
cmake --build build/test --target soak_tests
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
KF_SOAK_GAMES="$games" exec build/test/tests/robustness/soak_tests --gtest_filter='Soak.*'
