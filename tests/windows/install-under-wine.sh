#!/usr/bin/env bash
# Installs the Windows installer as a player would, under wine on a private X server with a
# window manager, in a Japanese locale, and judges it by the files and the registry: a silent
# install into %LOCALAPPDATA%\Programs\kotonohafuda with its Start-menu shortcut and its Apps
# entry (the uninstall key) named "ことのは札"; the game started through the shortcut, its
# scores in %LOCALAPPDATA%\kotonohafuda and nothing new beside it, a whole game from the
# keyboard; a removal from Apps while the game runs (it asks, Cancel changes nothing) and a
# silent upgrade to a higher version made here: with /WAIT= it gives up with status 3,
# changing nothing; without, it waits for the game to end, then replaces the program in
# place, one entry, the scores kept; upgrades that fail, on a folder no one may write to, a
# Start-menu folder no one may write to and (run as root) a programs folder too small for the
# new version: each ends with status 2 and leaves the version that was there whole, files,
# shortcut and entry; the same version again, interactively, which puts back a deleted file,
# while a second installer says that one is running and leaves with status 4; a zip unpacked
# into the player's programs folder, which keeps its scores beside itself and holds up no
# upgrade; a silent removal that leaves only the scores. Screenshots of the installer's pages
# and of the installed game go to SHOTS (default: a folder beside the installer).
#
# usage: install-under-wine.sh INSTALLER FOLDER ICON [SHOTS]
#   FOLDER and ICON are what the installer was made from (scripts/windows-installer.sh): the
#   higher version is made from them.
set -uo pipefail

installer=$(realpath "$1")
stage=$(realpath "$2")
icon=$(realpath "$3")
shots=$(realpath -m "${4:-$(dirname "$installer")/install-screenshots}")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-wine-install-XXXXXX")
xvfb='' wm=''
# The folders made read-only or mounted over, undone whatever happens.
frozen=()
# shellcheck disable=SC2317 # run by the trap on exit
cleanup() {
    local f
    for f in "${frozen[@]}"; do [ -n "$f" ] && thaw "$f"; done
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source "$root/tests/install/checks.sh"
source "$root/tests/windows/wine-session.sh"

version=${installer##*/kotonohafuda-}
version=${version%-windows-x64.exe}
higher=$version.1
mkdir -p "$shots"

start_x
# winemenubuilder would copy the Start menu into this machine's own menus.
start_wine winemenubuilder.exe=d
# Waits for every program in the prefix to end, but never for ever: a game or an uninstaller
# left waiting must fail the check, not hang it.
settle() { timeout 60 wineserver -w; }
settle

user=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 ! -name Public | head -n 1)
programs=$user/AppData/Local/Programs
dir=$programs/kotonohafuda
scores=$user/AppData/Local/kotonohafuda/score.dat
link="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ことのは札.lnk"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }
gone() { within "$2" sh -c "! xdotool search --onlyvisible --name '$1' >/dev/null 2>&1"; }

# The uninstall keys of the player, as regedit exports them (UTF-16), in UTF-8.
uninstall_keys() {
    rm -f "$work/keys.reg"
    wine regedit /E "$(winpath "$work/keys.reg")" \
        'HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall' >/dev/null 2>&1
    [ -f "$work/keys.reg" ] && iconv -f UTF-16 -t UTF-8 "$work/keys.reg" | tr -d '\r'
}
# value NAME: the value NAME of the game's uninstall key, as the export writes it.
value() {
    uninstall_keys | awk -v name="\"$1\"" '
        /^\[/ { inside = ($0 ~ /\\Uninstall\\kotonohafuda\]$/) }
        inside && index($0, name "=") == 1 { print substr($0, length(name) + 2) }'
}
entries() { uninstall_keys | grep -c '^"DisplayName"="ことのは札"$'; }
# A string value as the export writes it, as Windows has it.
unquote() { sed -e 's/^"//; s/"$//; s/\\"/"/g; s/\\\\/\\/g'; }
# Every file of FOLDER is in the installed folder, byte for byte.
# shellcheck disable=SC2317 # run through check or within
holds() {
    local f
    while IFS= read -r -d '' f; do
        cmp -s "$1/$f" "$dir/$f" || return 1
    done < <(cd "$1" && find . -type f -print0)
}
listing() { (cd "$1" && find . | LC_ALL=C sort); }
# What a shortcut (.lnk) holds: target|working folder|icon file|icon index.
shortcut() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags, = struct.unpack_from("<I", data, 0x14)
icon_index, = struct.unpack_from("<i", data, 0x38)
pos = 0x4C
if flags & 0x01:  # the target as an item list
    pos += 2 + struct.unpack_from("<H", data, pos)[0]
target = ""
if flags & 0x02:  # the target's path
    size, header, _, _, base = struct.unpack_from("<5I", data, pos)
    if header >= 0x24:
        start = pos + struct.unpack_from("<I", data, pos + 0x1C)[0]
        end = start
        while data[end:end + 2] != b"\0\0":
            end += 2
        target = data[start:end].decode("utf-16-le")
    else:
        target = data[pos + base:data.index(b"\0", pos + base)].decode("cp932")
    pos += size
strings = []
unicode = flags & 0x80
for bit in (0x04, 0x08, 0x10, 0x20, 0x40):  # name, relative path, folder, arguments, icon
    if flags & bit:
        count, = struct.unpack_from("<H", data, pos)
        width = 2 if unicode else 1
        raw = data[pos + 2:pos + 2 + count * width]
        strings.append((bit, raw.decode("utf-16-le" if unicode else "cp932").rstrip("\0")))
        pos += 2 + count * width
found = dict(strings)
print(f"{target}|{found.get(0x10, '')}|{found.get(0x40, '')}|{icon_index}")
PY
}
# A folder no one may write to, root included (a read-only mount over itself), and back.
freeze() {
    if [ "$(id -u)" = 0 ]; then
        mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"
    else
        chmod a-w "$1"
    fi && frozen+=("$1")
}
thaw() {
    if [ "$(id -u)" = 0 ]; then umount "$1" || umount -l "$1"; else chmod u+w "$1"; fi
    frozen=("${frozen[@]/"$1"/}")
}
# What an install changes: the program's folder (every name in it, every file's bytes), the
# shortcut and the Apps entry.
installed_state() {
    (cd "$dir" && find . && find . -type f -exec md5sum {} +) | LC_ALL=C sort
    md5sum <"$link"
    uninstall_keys
}
# fails DESCRIPTION [INSTALLER]: an installer (of $version) run silently over $higher fails
# with status 2 and leaves $higher as it was.
fails() {
    local was
    was=$(installed_state)
    wine "${2:-$installer}" /S &
    local run=$!
    ended_within "$run" 1200
    check "an upgrade that fails ($1) ends with status 2" test "$status" = 2
    check "leaving the version that was there whole, its shortcut and its entry" \
        test "$(installed_state)" = "$was" || diff <(echo "$was") <(installed_state)
    check "and the scores" cmp -s "$scores" "$kept"
}
kilobytes() { find "$dir" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }'; }
# shellcheck disable=SC2317 # run through check or within
running() { kill -0 "$1" 2>/dev/null; }
# Within 1 %.
# shellcheck disable=SC2317 # run through check or within
near() { [ $((100 * ($1 - $2))) -le "$2" ] && [ $((100 * ($2 - $1))) -le "$2" ]; }
setup='ことのは札 セットアップ'
removal='ことのは札 アンインストール'
# The game through its shortcut, as the Start menu starts it; it runs on its own.
start_game() { (cd "$work" && wine start /unix "$link" >/dev/null 2>&1); }
# Closes the game as a player does: the close box, and Yes to the question.
# shellcheck disable=SC2317 # run through check or within
close_game() {
    wmctrl -c "$caption"
    await '終了確認' 100 && key '終了確認' Return
    gone "$caption" 100
}

before=$(listing "$user")

# --- A silent install --------------------------------------------------------------------
wine "$installer" /S
settle
check "the silent install puts the program into %LOCALAPPDATA%\\Programs\\kotonohafuda" \
    holds "$stage"
check "with its uninstaller" test -f "$dir/uninstall.exe"
check "one Start-menu shortcut, named ことのは札" test -f "$link"
location=$(value InstallLocation | unquote)
check "it starts the program in its folder, with the program's icon" test "$(shortcut "$link")" \
    = "$location\\kotonohafuda.exe|$location|$location\\kotonohafuda.exe|0"
check "one Apps entry" test "$(entries)" = 1
check "named ことのは札" test "$(value DisplayName)" = '"ことのは札"'
check "with the version $version" test "$(value DisplayVersion)" = "\"$version\""
check "the publisher" test "$(value Publisher)" = '"ことのは札制作チーム"'
check "the icon" grep -q 'Programs\\\\kotonohafuda\\\\kotonohafuda.exe,0"$' <(value DisplayIcon)
size=$(value EstimatedSize)
check "and the size ($((16#${size#dword:})) KB)" near "$((16#${size#dword:}))" "$(kilobytes)"
check "a silent removal for deployment" \
    grep -q 'uninstall.exe\\" /S"$' <(value QuietUninstallString)

# --- The installed game, started through its shortcut --------------------------------------
installed=$(listing "$dir")
start_game
check "the shortcut starts the game: the title window opens" await "$caption" 300
sleep 1
shot installed-1-title
check "the scores go into %LOCALAPPDATA%\\kotonohafuda" within 50 test -s "$scores"
play_a_game installed-2
check "nothing new in the program's own folder" test "$(listing "$dir")" = "$installed"
kept=$work/score.dat
cp "$scores" "$kept"

# --- A removal from Apps while the game runs: it asks, and Cancel changes nothing ----------
# Wine's own list of installed programs reads the same uninstall keys as Settings → Apps, and
# its 変更と削除 runs the entry's UninstallString.
command=$(value UninstallString | unquote)
check "the Apps entry removes with the installed uninstaller" \
    test "$command" = "\"$(value InstallLocation | unquote)\\uninstall.exe\""
apps='プログラムの追加と削除'
wine control appwiz.cpl >/dev/null 2>&1 &
check "wine's list of programs opens" await "$apps" 300
key "$apps" Tab Down
sleep 0.5
shot apps-1-entry
key "$apps" alt+m
check "the removal from Apps asks first" await "$removal" 300
sleep 1
shot uninstaller-1-confirm
first=$(windows "$removal")
key "$removal" Return
box() { comm -13 <(echo "$first" | sort) <(windows "$removal" | sort) | head -n 1; }
check "then, the game running, asks the player to close it" within 300 test -n "$(box)"
sleep 0.5
shot uninstaller-2-close-the-game
id=$(box)
xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
xdotool key Escape
sleep 1
shot uninstaller-3-cancelled
wmctrl -c "$removal"
gone "$removal" 100
wmctrl -c "$apps"
# shellcheck disable=SC2016 # expanded by eval, when the check runs
check "and Cancel leaves the program, its shortcut and its entry" \
    eval 'holds "$stage" && test -f "$link" && test "$(entries)" = 1'

# --- A silent upgrade while the game runs: it waits, then replaces the program in place ----
newer=$work/newer
cp -a "$stage" "$newer"
rm "$newer/README.txt"
echo "ことのは札 $higher" >"$newer/NEWS.txt"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)} KF_NSIS_COMPRESSOR=zlib \
    bash "$root/scripts/windows-installer.sh" \
    "$newer" "$higher" "$icon" "$work/kotonohafuda-$higher-windows-x64.exe" ||
    check "the installer of $higher is made" false
before_upgrade=$(installed_state)
wine "$work/kotonohafuda-$higher-windows-x64.exe" /S /WAIT=2 &
upgrade=$!
ended_within "$upgrade" 600
check "a silent upgrade told to wait 2 s gives up, the game running, with status 3" \
    test "$status" = 3
check "having changed nothing" test "$(installed_state)" = "$before_upgrade"
wine "$work/kotonohafuda-$higher-windows-x64.exe" /S &
upgrade=$!
sleep 4
check "the silent upgrade waits while the game runs" running "$upgrade"
# shellcheck disable=SC2016 # expanded by eval, when the check runs
check "having changed nothing" eval 'holds "$stage" && test "$(value DisplayVersion)" = "\"$version\""'
check "the game ends when asked" close_game
ended_within "$upgrade" 600
check "then the upgrade ends, with status 0" test "$status" = 0
settle
# shellcheck disable=SC2016 # expanded by eval, when the check runs
check "the program is replaced in place" eval 'holds "$newer" && test ! -e "$dir/README.txt"'
# shellcheck disable=SC2016 # expanded by eval, when the check runs
check "one Apps entry, of version $higher" \
    eval 'test "$(entries)" = 1 && test "$(value DisplayVersion)" = "\"$higher\""'
check "the shortcut stays" test -f "$link"
check "the scores are kept" cmp -s "$scores" "$kept"
check "the installer's own folders are gone" test ! -e "$dir/.setup-new" -a ! -e "$dir/.setup-old"

# --- Upgrades that fail leave the version that was there whole -----------------------------
# The installer of $version over $higher, half-way through moving the files (a folder of the
# program no one may write to), and after the files and the uninstaller are in place (the
# Start-menu folder).
freeze "$dir/licenses"
fails "a folder of the program cannot be written to"
thaw "$dir/licenses"
menu=$(dirname "$link")
freeze "$menu"
fails "the Start-menu folder cannot be written to"
thaw "$menu"
# The program's folder on a file system with 1 MB to spare, and a version 2 MB larger.
if [ "$(id -u)" = 0 ]; then
    larger=$work/larger
    cp -a "$stage" "$larger"
    head -c 2M /dev/urandom >"$larger/data/larger.bin"
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)} KF_NSIS_COMPRESSOR=zlib \
        bash "$root/scripts/windows-installer.sh" \
        "$larger" "$higher.1" "$icon" "$work/kotonohafuda-$higher.1-windows-x64.exe" ||
        check "the installer of a larger $higher.1 is made" false
    cp -a "$dir/." "$work/held"
    mount -t tmpfs -o "size=$(($(du -sk "$dir" | cut -f1) + 1024))k" tmpfs "$dir" && frozen+=("$dir")
    cp -a "$work/held/." "$dir/"
    fails "the disk is full" "$work/kotonohafuda-$higher.1-windows-x64.exe"
    thaw "$dir"
else
    echo "skip an upgrade on a full disk: mounting a small file system needs root"
fi

# --- The same version again, interactively: a deleted file comes back ----------------------
rm "$dir/Qt6Gui.dll"
wine "$work/kotonohafuda-$higher-windows-x64.exe" >/dev/null 2>&1 &
again=$!
check "the installer shows its first page" await "$setup" 300
sleep 1
shot installer-1-welcome
# A second installer, while the first shows its pages, says so and leaves.
wine "$work/kotonohafuda-$higher-windows-x64.exe" /S &
ended_within $! 300
check "a second installer started silently leaves at once, with status 4" test "$status" = 4
first=$(windows "$setup")
wine "$work/kotonohafuda-$higher-windows-x64.exe" >/dev/null 2>&1 &
second=$!
box() { comm -13 <(echo "$first" | sort) <(windows "$setup" | sort) | head -n 1; }
# shellcheck disable=SC2317 # run through check or within
box_up() { [ -n "$(box)" ]; }
check "a second installer with its pages says that one is running" within 300 box_up
sleep 0.5
shot installer-0-another-running
id=$(box)
xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
xdotool key Return
ended_within "$second" 100
check "and leaves with status 4" test "$status" = 4
key "$setup" Return
check "installing again puts the deleted file back" within 300 test -f "$dir/Qt6Gui.dll"
# What the installer moved aside goes last.
within 300 test ! -e "$dir/.setup-new" -a ! -e "$dir/.setup-old"
sleep 1
shot installer-2-finish
# 完了, with 「ことのは札 を実行」 checked: the game starts.
key "$setup" Return
ended_within "$again" 100
check "the installer ends with status 0" test "$status" = 0
check "its last page starts the game" await "$caption" 300
sleep 1
shot installed-4-after-reinstall
check "still one Apps entry" test "$(entries)" = 1
check "the scores are still kept" cmp -s "$scores" "$kept"
check "the game ends when asked" close_game

# --- A zip unpacked into the player's programs folder ---------------------------------------
# It keeps its scores beside itself, and an upgrade of the installed copy does not wait for it.
unzipped=$programs/kotonohafuda-zip
cp -a "$stage" "$unzipped"
(cd "$work" && wine start /unix "$unzipped/kotonohafuda.exe" >/dev/null 2>&1)
check "a zip unpacked into %LOCALAPPDATA%\\Programs starts" await "$caption" 300
check "and keeps its scores beside itself" within 50 test -s "$unzipped/data/score.dat"
check "leaving the installed copy's alone" cmp -s "$scores" "$kept"
wine "$work/kotonohafuda-$higher-windows-x64.exe" /S /WAIT=30 &
ended_within $! 600
check "while it runs, a silent install goes ahead, with status 0" test "$status" = 0
check "the game from the zip ends when asked" close_game
rm -rf "$unzipped"

# --- A silent removal leaves only the scores ----------------------------------------------
settle
wine "$dir/uninstall.exe" /S
# The uninstaller goes on in a copy of itself in %TEMP%.
check "the silent removal takes the program's folder away" within 300 test ! -e "$dir"
settle
check "and the shortcut" test ! -e "$link"
check "and the Apps entry" test "$(entries)" = 0
rm -f "$work/user.reg"
wine regedit /E "$(winpath "$work/user.reg")" 'HKEY_CURRENT_USER\Software' >/dev/null 2>&1
# shellcheck disable=SC2016 # expanded by eval, when the check runs
check "no key or value of the player's names the game any more" eval \
    'test -s "$work/user.reg" && ! iconv -f UTF-16 -t UTF-8 "$work/user.reg" | grep -qi -e kotonohafuda -e ことのは札'
check "the scores are kept" cmp -s "$scores" "$kept"
after=$(listing "$user")
check "nothing else is left (NSIS's own copy in %TEMP% aside)" test \
    "$(comm -13 <(echo "$before") <(echo "$after") | grep -v '^./Temp/' | tr '\n' ' ')" \
    = './AppData/Local/kotonohafuda ./AppData/Local/kotonohafuda/score.dat '
echo "screenshots: $shots"
finish
