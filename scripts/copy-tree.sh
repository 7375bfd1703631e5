#!/usr/bin/env bash
# Copies the files of this tree that git tracks or would track (committed or not; not those it
# ignores, so no build folder) into DEST, made afresh, for a build in another folder.
#   bash scripts/copy-tree.sh DEST
set -euo pipefail
dest=$(realpath -m "${1:?usage: scripts/copy-tree.sh DEST}")
cd "$(dirname "$0")/.."
case "$PWD/" in
"$dest"/*)
    echo "copy-tree.sh: $dest holds the tree itself" >&2
    exit 1
    ;;
esac
rm -rf "$dest"
mkdir -p "$dest"
# A file deleted but not yet committed is listed and not there.
git ls-files -z --cached --others --exclude-standard \
    | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done \
    | tar -c --null -T - | tar -x -C "$dest"
