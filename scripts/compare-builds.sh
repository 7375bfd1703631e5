#!/usr/bin/env bash
# Compares what two builds made: two files, or two folders (every file in them, by name, kind
# and bytes), or with NAMEs only those files or folders of the two folders. Names every file
# that differs, with both checksums, and every one that only one side has, and fails then.
#   bash scripts/compare-builds.sh FIRST SECOND [NAME...]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: scripts/compare-builds.sh FIRST SECOND [NAME...]" >&2; exit 2; }
first=$1
second=$2
shift 2
[ $# -gt 0 ] || set -- ""

differ=0
report() {
    echo "compare-builds.sh: $*" >&2
    differ=1
}
# What is under a folder, or the file itself, one "KIND NAME" line each (KIND as find's %y:
# f a file, l a link, d a folder), sorted.
entries() {
    if [ -d "$1" ] && [ ! -L "$1" ]; then
        (cd "$1" && find . -mindepth 1 -printf '%y %P\n' | LC_ALL=C sort)
    else
        find "$1" -maxdepth 0 -printf '%y \n'
    fi
}
kind() { case "$1" in f) echo file ;; d) echo folder ;; l) echo link ;; *) echo "entry ($1)" ;; esac; }
sha() { sha256sum <"$1" | cut -c1-16; }

for name in "$@"; do
    a=$first${name:+/$name}
    b=$second${name:+/$name}
    missing=false
    for side in "$a" "$b"; do
        [ -e "$side" ] || [ -L "$side" ] || { report "$side is missing"; missing=true; }
    done
    $missing && continue
    while IFS= read -r line; do
        case "$line" in
        "< "*) report "only $a has the $(kind "${line:2:1}") ${line:4}" ;;
        "> "*) report "only $b has the $(kind "${line:2:1}") ${line:4}" ;;
        esac
    done < <(diff <(entries "$a") <(entries "$b") || true)
    while IFS= read -r entry; do
        rel=${entry:2}
        x=$a${rel:+/$rel}
        y=$b${rel:+/$rel}
        case "${entry:0:1}" in
        f) [ ! -f "$y" ] || [ -L "$y" ] || cmp -s "$x" "$y" \
            || report "$x and $y differ (sha256 $(sha "$x")… and $(sha "$y")…)" ;;
        l) [ ! -L "$y" ] || [ "$(readlink "$x")" = "$(readlink "$y")" ] \
            || report "$x and $y are links to different places" ;;
        esac
    done < <(entries "$a")
done
exit "$differ"
