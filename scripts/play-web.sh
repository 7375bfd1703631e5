#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the web edition's site (scripts/web.sh) and serves it on
# this machine alone, at the address it prints, until Ctrl+C. The port is the first argument
# (default 8000).
source "$(dirname "$0")/lib.sh"
port=${1:-8000}
site=$(bash scripts/web.sh | tail -n 1)
echo "ことのは札: http://127.0.0.1:$port/  (the site's files: $site)"
# Debian's python3: the http.server module serves .wasm and .webmanifest with their types.
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
