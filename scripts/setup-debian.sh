#!/usr/bin/env bash
# Installs what building, playing and testing the game, and building and checking its Debian
# package, need on Debian 12; with --windows, also what building the Windows zip and installer
# and running them and the tests under wine need (wine64 alone: the installer is 64-bit too,
# so the machine takes no i386 architecture); with --web, also what building the web edition
# (scripts/web.sh) and playing it in the three browser engines need.
#
# Debian's emscripten runs its JavaScript tools with the node on PATH: where that is not
# Debian's own, it finds Debian's modules (acorn) only with NODE_PATH=/usr/share/nodejs, as
# scripts/web.sh and cmake/Web.cmake set it. Debian's python modules (fontTools, selenium)
# belong to /usr/bin/python3, not to another python3 earlier on PATH.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-private-dev qt6-translations-l10n
    libsdl2-dev libsdl2-mixer-dev timgm6mb-soundfont
    fonts-ipaexfont-mincho
    googletest libgtest-dev clang-format clang-tidy shellcheck
    xvfb xauth
    clang libclang-rt-14-dev
    libbenchmark-dev
    at-spi2-core python3-pyatspi dbus dbus-x11
    weston xwayland qt6-wayland
    git debhelper dpkg-dev lintian desktop-file-utils appstream debootstrap
)
for option in "$@"; do
    case "$option" in
    --windows)
        packages+=(
            g++-mingw-w64-x86-64-posix perl xz-utils
            wine wine64 locales unzip openbox xdotool wmctrl imagemagick nsis
        )
        ;;
    --web)
        packages+=(
            emscripten nodejs fluidsynth lame python3 python3-fonttools python3-brotli
            chromium chromium-driver firefox-esr webkit2gtk-driver python3-selenium
        )
        ;;
    *)
        echo "usage: scripts/setup-debian.sh [--windows] [--web]" >&2
        exit 2
        ;;
    esac
done

# Within a run that has set up already (scripts/lib.sh's set_up names the sets in KF_SET_UP),
# nothing more to ask.
if [ -n "${KF_SET_UP:-}" ]; then
    done_already=true
    for option in base "$@"; do
        [[ " $KF_SET_UP " == *" $option "* ]] || done_already=false
    done
    $done_already && exit 0
fi

# One query for every package (a package not known yet is left out of its answer).
declare -A installed=()
while read -r name status; do
    [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null)
missing=()
for p in "${packages[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
# The browser tests' drivers come from npm. Some builds of node (NodeSource's) bring their own
# npm and refuse Debian's; Debian's own node needs Debian's npm.
if [[ " $* " == *" --web "* ]] && ! command -v npm >/dev/null; then
    missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
