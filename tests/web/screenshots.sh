#!/usr/bin/env bash
# Screenshots of the page in Chromium, Firefox ESR and WebKitGTK, at a desktop and a phone
# size and on the smallest phones upright and across, into build/web/screenshots; prints that
# folder last.
#   bash tests/web/screenshots.sh [SITE] [ENGINE,...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
site=${1:-}
[ -n "$site" ] || site=$(bash "$repo/scripts/web.sh" | tail -n 1)
out=$repo/build/web/screenshots
rm -rf "$out"
bash "$here/npm-ci.sh"
node "$here/screenshots.js" "$site" "$out" "${2:-chromium,firefox,webkit}" >&2
echo "$out"
