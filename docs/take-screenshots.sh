#!/usr/bin/env bash
# Takes the screenshots in this folder: the title window, the game window (with its first
# question) and the answer list after a game, at 100 % and at 200 % (QT_SCALE_FACTOR=2), from
# the real program on a private X server. Needs xvfb, xdotool and imagemagick (apt-get install xvfb xdotool imagemagick).
#
# usage: docs/take-screenshots.sh [PROGRAM]    (default: build/release/bin/kotonohafuda)
set -euo pipefail
# A private D-Bus session, ended with the script (Qt would otherwise start one of its own).
if [ -z "${KF_SHOTS_SESSION:-}" ]; then
    KF_SHOTS_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/bin/kotonohafuda}")
out=$PWD/docs

work=$(mktemp -d "${TMPDIR:-/tmp}/kf-shots-XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 20 s for a visible window whose title is $1; prints its id.
window() {
    for _ in $(seq 200); do
        if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1) && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "no window '$1'" >&2
    return 1
}

shoot() { # shoot SCALE SUFFIX
    local scale=$1 suffix=$2
    rm -rf "$work/game" && mkdir -p "$work/game/data"
    cp "$program" "$work/game/kotonohafuda"
    cp "$(dirname "$program")"/data/{bgm.mid,pi002.wav,pi003.wav} "$work/game/data/"

    exec 5>"$work/display"
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    pids+=("$xvfb")
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    exec 5>&-
    DISPLAY=:$(tr -d '\n' <"$work/display")
    export DISPLAY

    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale SDL_AUDIODRIVER=dummy "$work/game/kotonohafuda" &
    local game=$!
    pids+=("$game")

    local title
    title=$(window 'ことのは札 Ver1.00')
    sleep 0.5 # let it paint
    import -window "$title" "$out/title-$suffix.png"

    # Press 初級 (the first stage button; its centre is at 82,190 in the window's pixels).
    xdotool mousemove --window "$title" $((82 * scale)) $((190 * scale)) click 1
    local box
    box=$(window 'ゲームスタート')
    sleep 0.3
    xdotool windowfocus --sync "$box" key Return
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^ゲームスタート$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    local board
    board=$(window 'ことのは札 Ver1.00')
    sleep 0.5
    import -window "$board" "$out/game-$suffix.png"

    # Thirty answers on the first board button (its centre at 220,84), then the end message.
    for _ in $(seq 30); do
        xdotool mousemove --window "$board" $((220 * scale)) $((84 * scale)) click 1
        sleep 0.15
    done
    box=$(window 'ゲームオーバー')
    sleep 0.3
    xdotool windowfocus --sync "$box" key Return
    local answers
    answers=$(window '問題と正解')
    sleep 0.5
    import -window "$answers" "$out/answers-$suffix.png"

    kill "$game" "$xvfb"
    wait "$game" "$xvfb" 2>/dev/null || true
}

shoot 1 100
shoot 2 200
ls -l "$out"/*.png
