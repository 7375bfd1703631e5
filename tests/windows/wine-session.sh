# shellcheck shell=bash
# What the Windows checks share, sourced after tests/install/checks.sh with $work (a scratch
# folder of the check's own) and $shots (where screenshots go) set: a private X server with a
# window manager, a wine prefix of the check's own in a Japanese locale, the windows found by
# their names, and a whole game played from the keyboard.
: "${work:?set by the check that sources this file}" "${shots:?set by the check that sources this file}"

# A private X server with a window manager, as a desktop gives the programs; their process
# ids are in $xvfb and $wm for the check's clean-up.
start_x() {
    exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
    # shellcheck disable=SC2034 # ended by the clean-up of the check that sourced this file
    xvfb=$!
    read -r -t 30 number <&3 || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=:$number
    openbox >/dev/null 2>&1 &
    # shellcheck disable=SC2034 # the same
    wm=$!
}

# A Japanese Windows, as the players have: wine takes its code page from the locale, compiled
# here so that the machine's own locales do not matter (and given to wine alone: the checks'
# shells have no use for it). Wine's offers to install its Mono and Gecko add-ons are turned
# away; $1, if given, adds more DLL overrides.
start_wine() {
    mkdir -p "$work/locale"
    localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8"
    export WINEPREFIX=$work/prefix WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=${1:+,$1}"
    wine wineboot -i >/dev/null 2>&1
}
wine() { LOCPATH=$work/locale LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 command wine "$@"; }

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# The newest visible window whose name matches $1.
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1; }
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

# A whole game from the keyboard, from the title window: Space on 初級 (the focused stage
# button), Return on the start message, Space thirty times on whichever board button has the
# focus (any answer moves on), Return on the end message, Tab to タイトルへ and Space in the
# answer list; the title window comes back. Screenshots named $1-start-message, $1-game,
# $1-end-message and $1-answers.
play_a_game() {
    check "Space on the focused stage button starts a game" key "$caption" space
    check "the start message comes up" await 'ゲームスタート' 100
    sleep 0.5
    shot "$1-start-message"
    key 'ゲームスタート' Return
    sleep 1
    shot "$1-game"
    for ((q = 1; q <= 30; q++)); do
        key "$caption" space || break
        sleep 0.4
        [ -n "$(window 'ゲームオーバー')" ] && break
    done
    check "the end message comes after the thirtieth answer" await 'ゲームオーバー' 100
    sleep 0.5
    shot "$1-end-message"
    key 'ゲームオーバー' Return
    check "the answer list opens" await '問題と正解' 100
    sleep 0.5
    shot "$1-answers"
    key '問題と正解' Tab space
    check "the title window comes back" await "$caption" 100
}
