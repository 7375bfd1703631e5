#!/usr/bin/env bash
# The web edition's figures, beside the desktop's (scripts/bench.sh calls it): the bytes a
# first visit transfers before the title is ready, the module's size, the time to the splash
# and to the title, Lighthouse's scores (mobile profile, simulated throttling; the median of
# three runs), and that every request stays on the site's origin and under its folder when the
# site is served from a sub-folder. Fails when a figure misses its target.
#   bash scripts/bench-web.sh [SITE]
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-}
[ -n "$site" ] || site=$(bash scripts/web.sh | tail -n 1)
bash tests/web/npm-ci.sh

echo
echo "Measuring the web edition in Chromium on $(nproc) cores (load average: $(cut -d' ' -f1-3 /proc/loadavg))..."
figures=$(node tests/web/bench.js "$site" 3)
field() { sed -n "s/^$1=//p" <<<"$figures"; }

missed=0
row() { # row FIGURE VALUE TARGET OK(0/1)
    local mark=ok
    [ "$4" = 1 ] || { mark=MISSED; missed=1; }
    printf '%-52s %12s   %-24s %s\n' "$1" "$2" "$3" "$mark"
}
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? 1 : 0 }'; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a >= b) ? 1 : 0 }'; }
kib() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1024 }'; }

wasm=$(stat -c %s "$site/kotonohafuda.wasm")
wasm_gz=$(gzip -9n <"$site/kotonohafuda.wasm" | wc -c)
wire=$(field wire_bytes_before_title)
own=$(field page_bytes_before_title)

printf '\n%-52s %12s   %-24s %s\n' "figure (web edition, Chromium)" "value" "target" ""
row "transferred before the title is ready (KiB)" "$(kib "$wire")" "≤ 285 KiB" "$(at_most "$wire" 291840)"
row "  of which the page's own requests (KiB)" "$(kib "$own")" "(for information)" 1
row "transferred by the whole first visit (KiB)" "$(kib "$(field wire_bytes_first_visit)")" "(for information)" 1
row ".wasm size (KiB)" "$(kib "$wasm")" "(for information)" 1
row ".wasm size, gzip -9 (KiB)" "$(kib "$wasm_gz")" "(for information)" 1
row "page start to splash shown (ms)" "$(field splash_ms)" "(for information)" 1
row "page start to title ready (ms, 3 s of splash)" "$(field title_ms)" "(for information)" 1
row "Lighthouse performance (mobile)" "$(field lighthouse_performance)" "≥ 0.95" "$(at_least "$(field lighthouse_performance)" 0.95)"
row "Lighthouse accessibility" "$(field lighthouse_accessibility)" "1.0" "$(at_least "$(field lighthouse_accessibility)" 1)"
row "Lighthouse best practices" "$(field lighthouse_bestPractices)" "1.0" "$(at_least "$(field lighthouse_bestPractices)" 1)"
row "  first contentful paint (ms, simulated)" "$(field lighthouse_fcp)" "(for information)" 1
row "  largest contentful paint (ms, simulated)" "$(field lighthouse_lcp)" "(for information)" 1
row "  total blocking time (ms, simulated)" "$(field lighthouse_tbt)" "(for information)" 1
row "requests leaving the site's origin" "$(field requests_outside_the_site)" "0" "$([ "$(field requests_outside_the_site)" = 0 ] && echo 1 || echo 0)"
row "requests outside the sub-folder served" "$(field server_requests_outside_the_folder)" "0" "$([ "$(field server_requests_outside_the_folder)" = 0 ] && echo 1 || echo 0)"
row "console errors" "$(field console_errors)" "0" "$([ "$(field console_errors)" = 0 ] && echo 1 || echo 0)"

cat <<NOTES

The site is served by python3 -m http.server, which compresses nothing: the bytes are those
of the files. "Before the title" counts every response finished before the first frame that
shows every stage button with its text in the Mincho, the service worker's too. Lighthouse short of full marks on:
$(field lighthouse_short_of_full_marks). Files before the title (the page's own):
$(field page_files_before_title | tr ',' '\n' | sed 's/^/  /')
NOTES
exit "$missed"
