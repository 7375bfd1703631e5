#!/usr/bin/env bash
# Builds the Windows program from this source on Debian 12 and makes the portable zip
# kotonohafuda-<version>-windows-x64.zip and the installer kotonohafuda-<version>-windows-x64.exe
# in the clone: Qt for Windows, cross-built once into a cache outside the clone
# (scripts/windows-qt.sh); the program with mingw-w64 (and its tests with --test); then the zip,
# and the installer of the same files (scripts/windows-installer.sh), each the same bytes from
# any folder at any time.
#
#   scripts/windows.sh            build and make the zip and the installer
#   scripts/windows.sh --test     also build the tests and run them under wine (ctest in
#                                 build/windows), play the zipped program under wine and
#                                 install, upgrade and remove the installed one (tests/windows),
#                                 and make both again from a copy of the tree in another folder,
#                                 with another time zone and umask: they must be the same bytes
source "$(dirname "$0")/lib.sh"
root=$(pwd)
set_up --windows
qt=$(bash scripts/windows-qt.sh)
# Everything is dated from the release's changelog: Qt's resource compiler writes this date
# into the program in place of the images' file times, and the zip dates its entries with it.
SOURCE_DATE_EPOCH=$(date -d "$(dpkg-parsechangelog -l debian/changelog -S Date)" +%s)
export SOURCE_DATE_EPOCH

# The media generator runs on this machine: a build of it for this machine comes first.
mediagen=$(bash scripts/mediagen.sh)
# The build from a copy of the tree below is handed the same one.
export KF_HOST_MEDIAGEN=$mediagen

# The tests (and the wine prefix they run in) only when they are run: the zip and the installer
# are the same bytes either way, as the second build below shows.
tests=OFF
if [ "${1:-}" = "--test" ]; then tests=ON; fi
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DKF_HOST_MEDIAGEN="$mediagen" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root/=" \
    -DKF_WERROR=ON -DKF_BUILD_TESTS=$tests
cmake --build build/windows --parallel "$(nproc)"

# The zip: the program, the DLLs it loads, its data folder, and how to play. Everything is
# stripped of its symbols; the entries are sorted.
version=$(sed -n 's/^project(kotonohafuda VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=kotonohafuda-$version-windows-x64
stage=build/windows/zip/$name
rm -rf build/windows/zip
mkdir -p "$stage/data" "$stage/platforms" "$stage/styles" "$stage/licenses"
gcc_dll() { x86_64-w64-mingw32-g++-posix -print-file-name="$1"; }
cp build/windows/bin/kotonohafuda.exe "$stage/"
cp build/windows/bin/data/bgm.mid build/windows/bin/data/pi002.wav build/windows/bin/data/pi003.wav \
    "$stage/data/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$stage/"
cp "$(gcc_dll libstdc++-6.dll)" "$(gcc_dll libgcc_s_seh-1.dll)" "$(gcc_dll libwinpthread-1.dll)" \
    "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
cp LICENSE "$stage/licenses/kotonohafuda.txt"
cp /usr/share/doc/libqt6core6/copyright "$stage/licenses/Qt.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/mingw-w64-gcc.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64.txt"
# Notepad reads a text with a byte order mark and Windows line ends as UTF-8 everywhere.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' packaging/windows/README.txt; } >"$stage/README.txt"

rm -f "$name.zip"
python3 - "$stage" "$name.zip" "$SOURCE_DATE_EPOCH" <<'PY'
import os, sys, time, zipfile
stage, out, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
stamp = time.gmtime(max(epoch, 315532800))[:6]  # a zip cannot date anything before 1980
files = sorted(os.path.relpath(os.path.join(d, f), stage)
               for d, _, fs in os.walk(stage) for f in fs)
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for rel in files:
        info = zipfile.ZipInfo(rel.replace(os.sep, "/"), stamp)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        info.create_system = 0  # made on "MS-DOS": no Unix owner or mode to vary
        with open(os.path.join(stage, rel), "rb") as f:
            z.writestr(info, f.read())
PY
echo "made $root/$name.zip"

# The installer: the zip's files, for the player alone, with a Start-menu entry and removal.
bash scripts/windows-installer.sh "$stage" "$version" build/windows/generated/icon.ico "$name.exe"
echo "made $root/$name.exe"

if [ "${1:-}" = "--test" ]; then
    (cd build/windows && ctest --output-on-failure -j "$(nproc)")
    bash tests/windows/play-under-wine.sh "$root/$name.zip" build/windows/screenshots
    bash tests/windows/install-under-wine.sh "$root/$name.exe" "$stage" \
        build/windows/generated/icon.ico build/windows/install-screenshots

    again=$root/build/windows-again
    bash scripts/copy-tree.sh "$again"
    if ! (umask 077 && cd "$again" && TZ=Pacific/Kiritimati bash scripts/windows.sh) \
        >"$again.log" 2>&1; then
        tail -n 40 "$again.log" >&2
        echo "windows.sh: the build in $again failed; see $again.log" >&2
        exit 1
    fi
    if ! bash scripts/compare-builds.sh "$root" "$again" "$name.zip" "$name.exe"; then
        echo "windows.sh: the zip or the installer made again from a copy of the tree in $again differs" >&2
        exit 1
    fi
    echo "$name.zip and $name.exe made again from a copy of the tree are the same bytes"
fi
