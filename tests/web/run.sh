#!/usr/bin/env bash
# The browser tests: whole games through the page in Chromium, Firefox ESR and WebKitGTK, what
# the page says where the game cannot run, and the page's windows on a table of phone, tablet
# and desktop viewports.
#   bash tests/web/run.sh [SITE] [ENGINE,...]
# SITE is the built site's folder (by default built now with scripts/web.sh); the engines
# default to all three. Each case serves the site on a port of its own, with a browser
# profile of its own (WebKit on an X server of its own), so runs never meet.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

site=${1:-}
if [ -z "$site" ]; then
    site=$(bash "$repo/scripts/web.sh" | tail -n 1)
fi
site=$(cd "$site" && pwd)
[ -f "$site/index.html" ] || { echo "no index.html in $site" >&2; exit 1; }
# The browsers and their drivers (nothing to do once this run has set up).
bash "$repo/scripts/setup-debian.sh" --web

bash "$here/npm-ci.sh"

cd "$here"
KF_WEB_SITE=$site KF_WEB_ENGINES=${2:-chromium,firefox,webkit} \
    node --test --test-concurrency=1 play.test.js offline.test.js cannot-run.test.js layout.test.js
