#!/bin/sh
# Puts ことのは札 into the desktop's applications menu for the current user, pointing at the
# folder this script sits in. Run it again after moving the folder; remove the two files
# named below to take the entry out again.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
apps=${XDG_DATA_HOME:-$HOME/.local/share}/applications
icons=${XDG_DATA_HOME:-$HOME/.local/share}/icons/hicolor/64x64/apps
mkdir -p "$apps" "$icons"
cp "$here/kotonohafuda.png" "$icons/kotonohafuda.png"
sed -e "s|^Exec=.*|Exec=\"$here/kotonohafuda\"|" \
    -e "s|^Icon=.*|Icon=$icons/kotonohafuda.png|" \
    -e '/^# /d' \
    "$here/kotonohafuda.desktop" > "$apps/kotonohafuda.desktop"
echo "$apps/kotonohafuda.desktop"
echo "$icons/kotonohafuda.png"
