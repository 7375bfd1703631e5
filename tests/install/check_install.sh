#!/usr/bin/env bash
# Installs the build in BUILD_DIR into a fresh folder and checks that the folder is the whole
# program: it starts from there headless, creates its score file beside itself and ends with
# status 0 on SIGTERM. Then checks that CPack's archive holds the same folder.
#
# usage: check_install.sh BUILD_DIR PROGRAM_NAME
set -uo pipefail

build=$(cd "$1" && pwd)
name=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-install-XXXXXX")
pid=
# shellcheck disable=SC2317 # run by the trap on exit
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# ---- the installed folder ----
prefix="$work/ことのは 札" # a Japanese folder name with a space in it
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
check "cmake --install succeeds" test $? -eq 0 || { cat "$work/install.log"; finish; }

listing=$(cd "$prefix" && find . -mindepth 1 | LC_ALL=C sort)
expected=$(printf '%s\n' ./add-to-menu.sh ./data ./data/bgm.mid ./data/pi002.wav ./data/pi003.wav \
    ./kotonohafuda ./kotonohafuda.desktop ./kotonohafuda.png | LC_ALL=C sort)
check "the folder holds the program, data/, the icon and the desktop entry, and nothing else" \
    test "$listing" = "$expected" || diff <(echo "$expected") <(echo "$listing")
check "the program is executable" test -x "$prefix/$name"
check "no score file is installed" test ! -e "$prefix/data/score.dat"
check "the icon is a PNG" cmp -s -n 8 "$prefix/kotonohafuda.png" <(printf '\x89PNG\r\n\x1a\n')

entry=$prefix/kotonohafuda.desktop
check "the desktop entry is named ことのは札" grep -qx 'Name=ことのは札' "$entry"
check "the desktop entry is an application" grep -qx 'Type=Application' "$entry"
check "the desktop entry lists the game categories" grep -qx 'Categories=Game;LogicGame;Education;' "$entry"
check "the desktop entry names the icon" grep -qx 'Icon=kotonohafuda' "$entry"
check "the desktop entry starts the program beside it" grep -q '^Exec=.*kotonohafuda.*%k$' "$entry"

# The menu helper writes an entry with the folder's full paths.
home=$work/home
mkdir -p "$home"
HOME=$home XDG_DATA_HOME='' sh "$prefix/add-to-menu.sh" >/dev/null
check "add-to-menu.sh points the menu entry at the folder" \
    grep -qx "Exec=\"$prefix/kotonohafuda\"" "$home/.local/share/applications/kotonohafuda.desktop"
check "add-to-menu.sh installs the icon" \
    cmp -s "$prefix/kotonohafuda.png" "$home/.local/share/icons/hicolor/64x64/apps/kotonohafuda.png"

# ---- the installed program, started from somewhere else ----
cd "$work" || finish
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$prefix/$name" >"$work/program.log" 2>&1 &
pid=$!
check "the program creates data/score.dat beside itself" within 300 test -s "$prefix/data/score.dat"
check "the program still runs after the splash" kill -0 "$pid"
kill -TERM "$pid"
ended_within "$pid" 100
check "SIGTERM ends it with status 0 (got ${status:-still running})" test "$status" = 0
pid=
[ "$failures" -eq 0 ] || cat "$work/program.log"

# ---- the archive ----
(cd "$work" && cpack -G TGZ --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1)
check "cpack makes a .tar.gz" test -n "$(find "$work/package" -maxdepth 1 -name '*.tar.gz' 2>/dev/null)" \
    || cat "$work/cpack.log"
archive=$(find "$work/package" -maxdepth 1 -name '*.tar.gz' | head -n 1)
if [ -n "$archive" ]; then
    top=$(basename "$archive" .tar.gz)
    inside=$(tar -tzf "$archive" | sed -e "s|^$top/||" -e 's|/$||' | grep -v '^$' | sed 's|^|./|' | LC_ALL=C sort)
    check "the archive holds the same folder under $top/" test "$inside" = "$expected" \
        || diff <(echo "$expected") <(echo "$inside")
    mkdir "$work/unpacked"
    tar -xzf "$archive" -C "$work/unpacked"
    check "the archived program is the installed one" cmp -s "$work/unpacked/$top/$name" "$prefix/$name"
    check "the archive keeps the program executable" test -x "$work/unpacked/$top/$name"
fi

finish
