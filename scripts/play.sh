#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the game and starts it.
source "$(dirname "$0")/lib.sh"
set_up
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKF_BUILD_TESTS=OFF
cmake --build build/release
exec build/release/bin/kotonohafuda
