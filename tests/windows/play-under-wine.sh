#!/usr/bin/env bash
# Plays the Windows zip as a player would, under wine on a private X server: unzipped into a
# folder named with kana and a space. First with a window manager, which draws the frames: the
# splash, the title, the score file made beside the program, a second copy that ends at once,
# a whole game from the keyboard (Space on the focused button, Return on the boxes), the end
# message, the answer list, the exit question when the title window is closed, and an end
# without the question when the program is closed from outside (taskkill, as the task
# manager's "End task"). Then in wine's virtual desktop, where wine draws the frames as Windows
# does and a click on a close box goes through the system's own handling: the close boxes of
# the title window, of the game window mid-question, of the exit question and of the answer
# list, clicked with the pointer; then taskkill again, and wine's own task manager's End task.
# Screenshots of each step go to SHOTS (default: a folder beside the zip).
#
# usage: play-under-wine.sh ZIP [SHOTS]
set -uo pipefail

zip=$(realpath "$1")
shots=$(realpath -m "${2:-$(dirname "$zip")/wine-screenshots}")
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-wine-play-XXXXXX")
xvfb='' wm='' game=''
# shellcheck disable=SC2317 # run by the trap on exit
cleanup() {
    [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../install/checks.sh"
source "$here/wine-session.sh"

mkdir -p "$shots"
folder="$work/ことのは 札"
mkdir -p "$folder"
(cd "$folder" && unzip -q "$zip")
exe=$(cd "$folder" && find . -maxdepth 1 -name '*.exe' | LC_ALL=C sort | head -n 1)
check "the zip holds one program" test -n "$exe" || finish

start_x
start_wine

cd "$folder" || exit 1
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

play_a_game 3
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

# Wine's virtual desktop, as large as the screen, with no window manager: wine draws every
# frame itself, and an X tool sees the desktop alone. The windows are found by the title bar
# of the active one (active-window.py); the pointer clicks their close boxes. The server is
# gone before the desktop is set: a setting given to a server on its way out is lost with it.
WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
WINEPREFIX=$work/prefix timeout 60 wineserver -w
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
wm=
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
# Written to the prefix once the server has ended; without it the game would come up in no
# desktop at all, with no frame to find.
WINEPREFIX=$work/prefix timeout 60 wineserver -w
grep -q '"Default"="1024x768"' "$work/prefix/user.reg" \
    || { echo "the prefix did not keep wine's virtual desktop" >&2; exit 1; }

active='' close_x='' close_y='' reading=''
look() { # the active window: its kind, its close box and the game's reading
    read -r active close_x close_y reading < <(import -window root -depth 8 rgb:- 2>/dev/null \
        | python3 "$here/active-window.py" 1024 768)
}
is_active() { look && [ "$active" = "$1" ]; }
# shellcheck disable=SC2317 # run through check or within
running() { kill -0 "$game" 2>/dev/null; }
# Waits up to $2 tenths of a second until the active window is of kind $1 (see look).
# shellcheck disable=SC2317 # run through check or within
await_active() { within "$2" is_active "$1"; }
click_close() { xdotool mousemove "$close_x" "$close_y" click 1 mousemove 0 0; }

wine "$exe" >"$work/desktop.log" 2>&1 &
game=$!
check "desktop: the title window opens" await_active title 300
sleep 0.5
shot 10-desktop-title
click_close
check "desktop: the title window's close box asks" await_active box 50
shot 11-desktop-title-question
xdotool key --delay 150 Tab space # いいえ
check "desktop: No keeps the title window" await_active title 50
check "desktop: ... and the program" running

xdotool key space # 初級, the focused stage button
check "desktop: the start message comes up" await_active box 100
xdotool key Return
check "desktop: the game starts" await_active game 100
sleep 0.5
# The question as drawn once the window has settled: the moment it became active may come
# before its first question is painted.
look
asked=$reading
shot 12-desktop-game
click_close
check "desktop: the game window's close box asks" await_active box 50
shot 13-desktop-game-question
click_close
check "desktop: the exit question's close box is its No: the game goes on" await_active game 50
check "desktop: ... with the same question" test "$reading" = "$asked" -a "$asked" != -
shot 14-desktop-game-again
for ((q = 1; q <= 30; q++)); do
    xdotool key space
    sleep 0.4
    is_active box && break
done
check "desktop: the end message comes after the thirtieth answer" await_active box 100
shot 15-desktop-end-message
xdotool key Return
check "desktop: the answer list opens" await_active answers 100
sleep 0.5
shot 16-desktop-answers
click_close
check "desktop: the answer list's close box goes back to the title" await_active title 100
check "desktop: ... and the program runs on" running
sleep 0.5
shot 17-desktop-title-again
click_close
check "desktop: the title window's close box asks again" await_active box 50
shot 18-desktop-title-question-again
xdotool key Return # はい, the default
ended_within "$game" 100
game=
check "desktop: Yes ends the program with status 0" test "$status" = 0

wine "$exe" >"$work/desktop2.log" 2>&1 &
game=$!
check "desktop: the title window opens again" await_active title 300
wine taskkill /im "$(basename "$exe")" >/dev/null 2>&1
ended_within "$game" 100
game=
shot 19-desktop-after-taskkill
check "desktop: taskkill ends the program at once, without asking, with status 0" \
    test "$status" = 0

# Wine's own task manager: タスクの終了 (End task) on the program, the one entry of its list of
# applications, which it closes as Windows' does, with a WM_CLOSE from outside.
wine "$exe" >"$work/desktop3.log" 2>&1 &
game=$!
check "desktop: the title window opens a third time" await_active title 300
wine taskmgr >/dev/null 2>&1 &
check "desktop: the task manager opens" await_active box 100 # to active-window.py, a box
sleep 1 # its list is filled from a thread of its own
shot 20-desktop-task-manager
xdotool key --delay 200 Down alt+e # the program, then タスクの終了(E)
ended_within "$game" 100
game=
shot 21-desktop-after-end-task
check "desktop: the task manager's End task ends the program at once, without asking" \
    test "$status" = 0
echo "screenshots: $shots"
finish
