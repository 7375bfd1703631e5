#!/usr/bin/env bash
# Installs the npm packages of a folder from its package-lock.json, again only when the lock
# file has changed since the last install: the browser tests' drivers and figures (this
# folder, by default) and the JavaScript linter (tools/lint).
#   bash tests/web/npm-ci.sh [FOLDER]
set -euo pipefail
cd "${1:-$(dirname "$0")}"
if ! cmp -s package-lock.json node_modules/.kf-installed-lock 2>/dev/null; then
    npm ci --no-audit --no-fund --loglevel=error >&2
    cp package-lock.json node_modules/.kf-installed-lock
fi
