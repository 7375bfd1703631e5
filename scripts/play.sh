#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKF_BUILD_TESTS=OFF
cmake --build build/release
exec build/release/bin/kotonohafuda
