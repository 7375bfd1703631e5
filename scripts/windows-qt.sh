#!/usr/bin/env bash
# Cross-builds Qt 6 for 64-bit Windows from Debian 12's own qt6-base source, once, into a cache
# folder outside the clone, and prints the prefix. Later runs find the finished prefix and
# build nothing. The cache is keyed by the version and by every option below, so a changed
# option builds a new prefix beside the old one.
#
#   KF_WINDOWS_CACHE  the cache folder (default: $XDG_CACHE_HOME/kotonohafuda-windows, or
#                     ~/.cache/kotonohafuda-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${KF_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kotonohafuda-windows}

qt_version=6.4.2
# Everything not named here keeps qtbase's default. Each option and why:
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON            # DLLs beside the program, as Qt's licence expects
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    # What the game does not use: fewer DLLs to ship and a shorter build.
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_opengl=OFF              # the windows are plain widgets, drawn by the raster engine
    # Needed with OpenGL off: otherwise the windows plugin still asks QOpenGLContext whether
    # software GL is in use, and does not compile.
    -DFEATURE_dynamicgl=OFF
    # The windows plugin's tablet support includes wintab.h, which Debian's source does not
    # ship; the game has no use for a tablet.
    -DFEATURE_tabletevent=OFF
    # Debian's mingw-w64 has none of these libraries: take the copies in Qt's own source.
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF
)
key=$( { echo "$qt_version"; printf '%s\n' "${options[@]}";
         cat "$root/cmake/mingw-w64.cmake"; } | sha256sum | cut -c1-12)
prefix=$cache/qt-$qt_version-mingw-$key
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Building Qt $qt_version for Windows into $prefix (about half an hour on two cores)" >&2

# The source package, fetched and verified by apt against the signed archive index. The
# deb-src lines are derived from the machine's own deb lines and kept in a private apt state,
# so the machine's apt set-up is not changed.
apt_dir=$work/apt
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: > "$apt_dir/sources.list"
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >> "$apt_dir/sources.list"
fi
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" > "$apt_dir/parts/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" > "$apt_dir/parts/$(basename "$f")"
done
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=$(id -un)" -q)
apt-get "${apt_opts[@]}" update >&2
(cd "$work" && apt-get "${apt_opts[@]}" source --only-source qt6-base >&2)
src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n 1)
[ -n "$src" ] || { echo "no qt6-base $qt_version source was unpacked" >&2; exit 1; }

cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${options[@]}" >&2
# With the options above the whole tree is little more than what the game loads (Core, Gui,
# Widgets, the platform plugins, the Windows style, a few image readers), and building all of
# it keeps the install rules whole.
cmake --build "$work/build" --parallel "$(nproc)" >&2
cmake --install "$work/build" >&2
touch "$prefix/.complete"
echo "$prefix"
