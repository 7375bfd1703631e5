#!/usr/bin/env bash
# Sets up a Debian 12 machine and runs every check and test headless, in stages, the quickest
# first; stops at the first stage that fails, and ends with the time each stage took. What each
# stage runs and how long it takes: TESTING.md, "The test command".
source "$(dirname "$0")/lib.sh"

# ---- each stage's time, printed at the end (after a failure too), so that the figures in
# TESTING.md can be read off any run ----
times=()
stage_name=
stage_began=0
stage() { # stage NAME: ends the stage before, begins this one
    end_stage
    stage_name=$1
    stage_began=$SECONDS
    printf '\n==== %s (%s)\n' "$stage_name" "$(date -u +%H:%M:%S)"
}
took() { # took NAME SECONDS: one line of the table of times
    printf '%-30s %3d min %02d s\n' "$1" $(($2 / 60)) $(($2 % 60))
}
end_stage() {
    [ -n "$stage_name" ] || return 0
    times+=("$(took "$stage_name" $((SECONDS - stage_began)))")
    stage_name=
}
summary() {
    local status=$? failed=$stage_name
    end_stage
    printf '\n==== how long each stage took\n'
    printf '%s\n' "${times[@]}"
    took "in all" "$SECONDS"
    if [ "$status" -ne 0 ] && [ -n "$failed" ]; then
        echo "FAILED in the stage: $failed"
    fi
}
trap summary EXIT

# The test build's tests: headless, no sound device, every leak reported.
run_ctest() {
    (cd build/test && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure -j "$(nproc)" "$@")
}

# Every package set at once; the scripts below find it done (KF_SET_UP) and ask apt nothing.
stage "set-up"
set_up --windows --web

# The field's checkers: clang-format, shellcheck, ESLint, clang-tidy, and every path the docs
# name.
stage "checkers"
bash scripts/checkers.sh

# CMake's default generator (Unix Makefiles), which sees only the dependencies the build
# declares; the other builds use Ninja. Core's and the platform's tests (ctest label "unit")
# build and run before the rest of the build. The benchmarks are built with the rest, so that
# they keep compiling; scripts/bench.sh runs them.
stage "unit tests (core, platform)"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DKF_WERROR=ON -DKF_SANITIZE=ON -DKF_BENCH=ON
cmake --build build/test --parallel "$(nproc)" --target core_tests platform_tests
run_ctest --no-tests=error -L '^unit$'

stage "test build"
cmake --build build/test --parallel "$(nproc)"
# The media generator the test build made and tested is the one every later build runs.
export KF_HOST_MEDIAGEN=$PWD/build/test/tools/mediagen/kf_mediagen

stage "ctest"
run_ctest

# Short runs of the fuzz targets (clang, libFuzzer): a crash, a hang, a leak or a broken rule
# fails the test run.
stage "fuzz"
bash scripts/fuzz.sh 20

# Built twice in two folders (the same bytes), its files and Depends, lintian,
# desktop-file-validate and appstreamcli. The long form, with a clean Debian 12 root, is
# scripts/check-package.sh without --quick.
stage "Debian package"
bash scripts/check-package.sh --quick

# Core's and the media's tests compiled to WebAssembly under node, the site checked and built
# again from a copy of the tree (the same bytes), then whole games through the page in the
# three browser engines.
stage "web edition"
site=$(bash scripts/web.sh --test --check-reproducible | tail -n 1)
stage "browsers"
bash tests/web/run.sh "$site"

# The first run on a machine builds Qt for Windows into a cache outside the clone (about half
# an hour on two cores); later runs find it there.
stage "Qt for Windows"
bash scripts/windows-qt.sh >/dev/null
stage "Windows"
bash scripts/windows.sh --test
