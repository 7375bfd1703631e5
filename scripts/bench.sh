#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench) and prints every figure beside a baseline
# measured in the same run, with their ratio and the target. Runs the windows on a private X
# server (Xvfb) with a private D-Bus session, and the sound through SDL's dummy driver. Then
# the web edition's figures (scripts/bench-web.sh), which fail the script when one misses.
# Takes about two minutes after the build. Figures vary with the machine's load: run it on
# an otherwise idle machine.
source "$(dirname "$0")/lib.sh"
set_up

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKF_BENCH=ON -DKF_BUILD_TESTS=OFF \
    >/dev/null
cmake --build build/bench

bench=$PWD/build/bench/bench
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-bench-XXXXXX")
xvfb=
dbus=
cleanup() {
    [ -n "$dbus" ] && kill "$dbus" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The program and the bare window run from one folder of their own, so the program's score
# file is made there and not in the build tree.
cp build/bench/bin/kotonohafuda "$bench/bench_bare_window" "$bench/bench_floor" "$work/"
cp -r "$bench/data" "$work/data"

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
exec 5>&-
DISPLAY=:$(tr -d '\n' <"$work/display")
export DISPLAY
eval "$(dbus-launch --sh-syntax)"
dbus=$DBUS_SESSION_BUS_PID
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# ---- printing ----
field() { # field NAME LINE: the value of NAME=value in LINE
    sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f×", a / b; else print "—" }'; }
row() { # row FIGURE VALUE BASELINE UNIT TARGET
    printf '%-46s %10s %-4s %10s %-4s %8s   %s\n' "$1" "$2" "$4" "$3" "$4" "$(ratio "$2" "$3")" "$5"
}
header() {
    printf '\n%-46s %15s %15s %8s   %s\n' "figure" "ことのは札" "baseline" "ratio" "target"
}

echo
echo "Running the benchmarks on $(nproc) cores (load average: $(cut -d' ' -f1-3 /proc/loadavg))..."

# Start-up: exec to the map of the first window, median of 15 starts each, taken in turn.
startup=$("$bench/bench_probe" startup 15 "$work/kotonohafuda" "$work/bench_bare_window")
program_ms=$(field median_ms "$(grep '/kotonohafuda ' <<<"$startup")")
bare_ms=$(field median_ms "$(grep '/bench_bare_window ' <<<"$startup")")
program_cpu=$(field median_cpu_ms "$(grep '/kotonohafuda ' <<<"$startup")")
bare_cpu=$(field median_cpu_ms "$(grep '/bench_bare_window ' <<<"$startup")")

# A click on the board, in process, offscreen.
clicks=$(QT_QPA_PLATFORM=offscreen "$bench/bench_click" --benchmark_min_time=0 2>/dev/null | grep '^summary ')
click() { field "$2" "$(grep "summary $1 " <<<"$clicks")"; }

# The music: CPU per second of music, through the sound layer and straight through the mixer.
music_layer=$("$bench/bench_music" layer 10)
music_mixer=$("$bench/bench_music" mixer 10)

# The title window waiting: the program from its start (the splash, then the title), and
# the floor window with the same texts; counted over 10 s, a second after the title shows.
title_idle=$("$bench/bench_probe" idle 2 1000 10 "$work/kotonohafuda")
floor_idle=$("$bench/bench_probe" idle 1 1000 10 "$work/bench_floor" title)

# A whole game in one process, and the floor program playing the same music for as long.
game=$("$bench/bench_game" 10)
floor_game=$(cd "$work" && "$bench/bench_floor" game 4)

header
row "start-up: exec to splash shown (median, ms)" "$program_ms" "$bare_ms" ms "≤ 1.2× bare Qt window"
row "start-up: CPU used by then (median, ms)" "$program_cpu" "$bare_cpu" ms "—"
row "click, right answer: p50 (µs)" "$(click click/right p50_us)" "$(click click/bare_qt p50_us)" µs "—"
row "click, right answer: p99 (µs)" "$(click click/right p99_us)" "$(click click/bare_qt p99_us)" µs "p99 < 1000 µs"
row "click, wrong answer: p50 (µs)" "$(click click/wrong p50_us)" "$(click click/bare_qt p50_us)" µs "—"
row "click, wrong answer: p99 (µs)" "$(click click/wrong p99_us)" "$(click click/bare_qt p99_us)" µs "p99 < 1000 µs"
row "click + repaint, right: p50 (µs)" "$(click click_and_paint/right p50_us)" "$(click click_and_paint/bare_qt p50_us)" µs "(for information)"
row "click + repaint, right: p99 (µs)" "$(click click_and_paint/right p99_us)" "$(click click_and_paint/bare_qt p99_us)" µs "(for information)"
row "music: CPU per second of music (% of a core)" "$(field cpu_percent "$music_layer")" "$(field cpu_percent "$music_mixer")" % "< 3 % of a core"
row "title waiting: wake-ups in 10 s" "$(field wakeups "$title_idle")" "$(field wakeups "$floor_idle")" "" "no timer or thread waking it"
row "title waiting: CPU in 10 s (ms)" "$(field cpu_ms "$title_idle")" "$(field cpu_ms "$floor_idle")" ms "—"
row "title after a game: wake-ups in 10 s" "$(field idle_wakeups "$game")" "$(field wakeups "$floor_idle")" "" "no timer or thread waking it"
row "memory: RSS at the title (MiB)" "$(awk -v k="$(field rss_kb "$title_idle")" 'BEGIN{printf "%.1f", k/1024}')" "$(awk -v k="$(field rss_kb "$floor_idle")" 'BEGIN{printf "%.1f", k/1024}')" MiB "≤ 1.2× floor"
row "memory: peak RSS of a whole game (MiB)" "$(awk -v k="$(field hwm_kb "$game")" 'BEGIN{printf "%.1f", k/1024}')" "$(awk -v k="$(field hwm_kb "$floor_game")" 'BEGIN{printf "%.1f", k/1024}')" MiB "≤ 1.2× floor"

cat <<NOTES

Baselines: start-up — a bare Qt Widgets program showing one empty 97×129 window; click — a
bare Qt window whose button sets two labels; music — SDL2_mixer and FluidSynth playing
bgm.mid with TimGM6mb directly; title — a bare Qt window showing the title's texts in the
same Mincho faces; game — that window with the game's texts while SDL2_mixer plays bgm.mid.
The game figure is a whole game played in one process through the real windows (bench_game).
Raw: start-up runs ${startup//$'\n'/; }
     music ${music_layer} | mixer ${music_mixer}
     title ${title_idle} | floor ${floor_idle}
     game ${game} | floor ${floor_game}
NOTES

# The web edition's figures: builds the site, and fails when one misses its target.
bash scripts/bench-web.sh
