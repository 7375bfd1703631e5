#!/usr/bin/env bash
# Plays the Windows zip as a player would, under wine on a private X server with a window
# manager: unzipped into a folder named with kana and a space, the splash, the title, the
# score file made beside the program, a second copy that ends at once, a whole game from the
# keyboard (Space on the focused button, Return on the boxes), the end message, the answer
# list, the exit question when the title window is closed, and an end without the question
# when the program is closed from outside (taskkill, as the task manager's "End task").
# Screenshots of each step go to SHOTS (default: a folder beside the zip).
#
# usage: play-under-wine.sh ZIP [SHOTS]
set -uo pipefail

zip=$(realpath "$1")
shots=$(realpath -m "${2:-$(dirname "$zip")/wine-screenshots}")
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-wine-play-XXXXXX")
xvfb= wm= game=
cleanup() {
    [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../install/checks.sh"

mkdir -p "$shots"
folder="$work/ことのは 札"
mkdir -p "$folder"
(cd "$folder" && unzip -q "$zip")
exe=$(cd "$folder" && ls ./*.exe | head -n 1)
check "the zip holds one program" test -n "$exe" || finish

# A private X server with a window manager, as a desktop gives the program.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r -t 30 number <&3 || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$number
openbox >/dev/null 2>&1 &
wm=$!

# A Japanese Windows, as the players have: wine takes its code page from the locale, compiled
# here so that the machine's own locales do not matter.
mkdir -p "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8"
# (given to wine alone: this shell has no use for the locale)
wine() { LOCPATH=$work/locale LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 command wine "$@"; }
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine wineboot -i >/dev/null 2>&1

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
# Waits up to $2 tenths of a second for a visible window whose name matches $1.
await() { within "$2" sh -c "xdotool search --onlyvisible --name '$1' >/dev/null 2>&1"; }
key() { # key WINDOW-NAME KEY...: the keys go to that window, given the focus first
    local id
    id=$(window "$1")
    [ -n "$id" ] || return 1
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    shift
    xdotool key --delay 150 "$@"
}

caption='ことのは札 Ver1.00'
cd "$folder"
wine "$exe" >"$work/game.log" 2>&1 &
game=$!
sleep 1.5
shot 1-splash
check "the title window opens after the splash" await "$caption" 300
sleep 1
shot 2-title
check "data\\score.dat is made beside the program" test -s "$folder/data/score.dat"

start=$(date +%s)
timeout 60 wine "$exe" >"$work/second.log" 2>&1
second=$?
check "a second copy ends at once, with status 0" test "$second" -eq 0 -a $(($(date +%s) - start)) -lt 20

# A game from the keyboard: Space on 初級 (the focused stage button), Return on the start box.
check "Space on the focused stage button starts a game" key "$caption" space
check "the start message comes up" await 'ゲームスタート' 100
sleep 0.5
shot 3-start-message
key 'ゲームスタート' Return
sleep 1
shot 4-game
# Thirty answers: Space on whichever board button has the focus; any answer moves on.
for ((q = 1; q <= 30; q++)); do
    key "$caption" space || break
    sleep 0.4
    [ -n "$(window 'ゲームオーバー')" ] && break
done
check "the end message comes after the thirtieth answer" await 'ゲームオーバー' 100
sleep 0.5
shot 5-end-message
key 'ゲームオーバー' Return
check "the answer list opens" await '問題と正解' 100
sleep 0.5
shot 6-answers
# The text box has the focus; Tab to タイトルへ and Space.
key '問題と正解' Tab space
check "the title window comes back" await "$caption" 100
sleep 1
shot 7-title-again

# Closing the title window asks first; Return answers Yes, the default.
wmctrl -c "$caption"
check "closing the title window asks" await '終了確認' 100
sleep 0.5
shot 8-exit-question
key '終了確認' Return
ended_within "$game" 100
game=
check "Yes ends the program with status 0" test "$status" = 0

# A close from outside (taskkill without /f sends the windows WM_CLOSE, as the task manager's
# "End task" does) ends the program at once, without the question.
wine "$exe" >"$work/game2.log" 2>&1 &
game=$!
check "the title window opens again" await "$caption" 300
wine taskkill /im "$(basename "$exe")" >/dev/null 2>&1
ended_within "$game" 100
shot 9-after-taskkill
game=
check "taskkill ends the program at once with status 0" test "$status" = 0
check "without asking" test -z "$(window '終了確認')"
echo "screenshots: $shots"
finish
