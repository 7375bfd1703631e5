#!/usr/bin/env bash
# Installs the npm packages that drive and measure the browsers (package-lock.json), again
# only when the lock file has changed since the last install.
set -euo pipefail
cd "$(dirname "$0")"
if ! cmp -s package-lock.json node_modules/.kf-installed-lock 2>/dev/null; then
    npm ci --no-audit --no-fund --loglevel=error >&2
    cp package-lock.json node_modules/.kf-installed-lock
fi
