#!/bin/sh
# Puts ことのは札 into the desktop's applications menu for the current user, pointing at the
# folder this script sits in. Run it again after moving the folder; remove the two files
# named below to take the entry out again.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# The folder's path goes into the entry's Exec line: refuse characters that the entry format
# or this script would read as something else rather than as part of the path.
case $here in
*[\"\`\$\\%\|\&]* | *"
"*)
    echo "add-to-menu.sh: move the folder to a path without \" \` \$ \\ % | & or line breaks" >&2
    exit 1
    ;;
esac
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
