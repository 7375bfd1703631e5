#!/usr/bin/env bash
# Prints the path of a media generator (kf_mediagen) for this machine, for the builds that run
# it from outside (the web edition) or are handed it (the Windows cross-build, the Debian
# package): the one named in KF_HOST_MEDIAGEN, which scripts/test.sh sets once its test build
# has made one, or else one built here, into build/mediagen.
source "$(dirname "$0")/lib.sh"
if [ -n "${KF_HOST_MEDIAGEN:-}" ]; then
    [ -x "$KF_HOST_MEDIAGEN" ] || { echo "mediagen.sh: KF_HOST_MEDIAGEN is no program: $KF_HOST_MEDIAGEN" >&2; exit 1; }
    echo "$KF_HOST_MEDIAGEN"
    exit 0
fi
set_up
{
    cmake -S . -B build/mediagen -G Ninja -DCMAKE_BUILD_TYPE=Release -DKF_BUILD_TESTS=OFF >/dev/null
    cmake --build build/mediagen --target kf_mediagen --parallel "$(nproc)"
} >&2
echo "$PWD/build/mediagen/tools/mediagen/kf_mediagen"
