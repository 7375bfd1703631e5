#!/usr/bin/env bash
# Sets up a Debian 12 machine, checks the formatting, builds with warnings as errors and with
# AddressSanitizer and UndefinedBehaviorSanitizer, gives each fuzz target a short run, checks
# the Debian package, builds the Windows zip and runs its tests and the zipped program under
# wine, builds the web edition (twice, from two folders: the same bytes) and runs its unit
# tests under node and whole games in Chromium, Firefox ESR and WebKitGTK, and runs every
# test headless.
source "$(dirname "$0")/lib.sh"
# Every package set at once; the scripts below find it done (KF_SET_UP) and ask apt nothing.
set_up --windows --web

find bench core desktop fuzz media platform tests tools web wiring -name '*.cpp' -o -name '*.h' \
    | xargs clang-format --dry-run --Werror

# CMake's default generator (Unix Makefiles), which sees only the dependencies the build
# declares; the fuzz build below uses Ninja.
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DKF_WERROR=ON -DKF_SANITIZE=ON
cmake --build build/test --parallel "$(nproc)"

# Short runs of the fuzz targets (clang, libFuzzer): a crash, a hang, a leak or a broken rule
# fails the test run.
bash scripts/fuzz.sh 20

# The Debian package, about two minutes: built twice in two folders (the same bytes), its
# files and Depends, lintian, desktop-file-validate and appstreamcli. The long form, with a
# clean Debian 12 root, is scripts/check-package.sh without --quick.
bash scripts/check-package.sh --quick

# The Windows program from the same source: the first run on a machine also builds Qt for
# Windows into a cache outside the clone (see scripts/windows-qt.sh); later runs reuse it.
bash scripts/windows.sh --test

# The web edition: core's and the media's tests compiled to WebAssembly under node, the site
# checked and built again from a copy of the tree (the same bytes), then whole games through
# the page in the three browser engines (about five minutes).
bash scripts/web.sh --test >/dev/null
site=$(bash scripts/web.sh --check-reproducible | tail -n 1)
bash tests/web/run.sh "$site"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
cd build/test
ctest --output-on-failure -j "$(nproc)"
