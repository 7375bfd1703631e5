#!/usr/bin/env bash
# Builds the web edition from this source on Debian 12 into build/web/site, a folder of static
# files that any web host serves, and prints that folder's absolute path as its last line: the
# page (web/site), the game's module compiled to WebAssembly with Debian's emscripten, the
# sounds and pictures of the media generator (built for this machine), the music rendered from
# its MIDI with FluidSynth and the Linux game's SoundFont into MP3, the Mincho cut to the
# characters the program shows, and the service worker's list of this version's files. The
# same source gives the same bytes from any folder at any time.
#
#   scripts/web.sh                          build the site
#   scripts/web.sh --test                   also run core's and the media's unit tests compiled
#                                           to WebAssembly under node and the layer check
#                                           (ctest in build/web/wasm), and check the site
#                                           (tests/web/site_check.py, and its Mincho against
#                                           what the module and the page show:
#                                           tests/web/SiteFontTest.mjs)
#   scripts/web.sh --check-reproducible     also build the site again from a copy of the tree in
#                                           another folder, with another time zone and umask:
#                                           every file must be the same bytes
#   (both options may be given)
source "$(dirname "$0")/lib.sh"
root=$(pwd)
test=false
check_reproducible=false
for option in "$@"; do
    case "$option" in
    --test) test=true ;;
    --check-reproducible) check_reproducible=true ;;
    *)
        echo "usage: scripts/web.sh [--test] [--check-reproducible]" >&2
        exit 2
        ;;
    esac
done
set_up --web >&2
# Everything is dated from the release's changelog.
SOURCE_DATE_EPOCH=$(date -d "$(dpkg-parsechangelog -l debian/changelog -S Date)" +%s)
export SOURCE_DATE_EPOCH
# Debian's emscripten and fontTools want Debian's own node modules and python.
export NODE_PATH=/usr/share/nodejs
debian_python=/usr/bin/python3
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
ipaex=/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf
jobs=$(nproc)

{
    # The media generator and the writer of the page's layout run on this machine. The
    # generator is the run's one (scripts/mediagen.sh); the build from a copy of the tree below
    # runs the same.
    mediagen=$(bash scripts/mediagen.sh)
    export KF_HOST_MEDIAGEN=$mediagen
    cmake -S . -B build/web/host -G Ninja -DCMAKE_BUILD_TYPE=Release -DKF_BUILD_TESTS=OFF \
        -DKF_HOST_MEDIAGEN="$mediagen" >/dev/null
    cmake --build build/web/host --target kf_page_layout --parallel "$jobs"
    page_layout=$root/build/web/host/web/layout/kf_page_layout

    # The game's module; its tests only when they are run.
    tests=OFF
    if $test; then tests=ON; fi
    emcmake cmake -S . -B build/web/wasm -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DKF_WERROR=ON -DKF_BUILD_TESTS=$tests >/dev/null
    cmake --build build/web/wasm --parallel "$jobs"
} >&2

site=$root/build/web/site
work=$root/build/web/media
rm -rf "$site" "$work"
mkdir -p "$site/data" "$site/images" "$site/fonts" "$work"

# The page's own files and the sound services' engine with its start, then what the build makes.
cp -R web/site/. "$site/"

# The page's layout: its look, style.css, whose comments no player needs; then where each
# window and control stands, made from the program's table of its windows, last, so that the
# table's alignment of a label wins over the look's default.
{
    python3 -c 'import re, sys; sys.stdout.write(re.sub(r"/\*.*?\*/\n?", "", sys.stdin.read(), flags=re.S))' \
        <web/site/style.css
    "$page_layout"
} >"$site/style.css"
cp platform/sound/web/audio.js platform/sound/web/sound.js "$site/js/"
cp build/web/wasm/bin/kotonohafuda.js build/web/wasm/bin/kotonohafuda.wasm "$site/"

# The sounds, and the music: browsers play no MIDI, so the tune is rendered as the Linux game
# plays it, cut where the MIDI file ends (as the desktop's sequencer stops there) and kept as
# MP3 (every engine and Safari play it). Mono halves it; the tune's pan is slight. No ID3 tag,
# so no date; the LAME tag stays, which tells players the encoder's delay.
"$mediagen" "$work/data" "$work/images" >&2
cp "$work/data/pi002.wav" "$work/data/pi003.wav" "$site/data/"
fluidsynth -ni -F "$work/bgm-rendered.wav" -r 44100 "$soundfont" "$work/data/bgm.mid" \
    >/dev/null 2>&1
python3 scripts/web-music-end.py "$work/data/bgm.mid" "$work/bgm-rendered.wav" "$work/bgm.wav"
lame --quiet --noreplaygain -m m -V 6 "$work/bgm.wav" "$site/data/bgm.mp3"

# The pictures: the splash, the manifest's icons (deflated here: the generator stores its
# pixels plain) and the scalable icon.
"$mediagen" --web "$site/images" >&2
python3 scripts/web-png.py "$site"/images/*.png
cp "$work/images/icon.svg" "$site/images/"

# The Mincho, cut to the characters the game's module can show (asked of the module itself)
# and those of the page's own texts, with its licence and where it comes from.
node scripts/web-font-chars.mjs "$site" >"$work/characters.txt"
"$debian_python" scripts/web-font.py "$ipaex" "$work/characters.txt" "$site/fonts/mincho.woff2"
"$debian_python" - /usr/share/doc/fonts-ipaexfont-mincho/copyright \
    >"$site/fonts/mincho-LICENSE.txt" <<'PY'
import sys
# The licence's text from the Debian copyright file: its stand-alone "License: IPA-1" paragraph,
# whose lines are indented by one space and whose empty lines are " .".
paragraphs = open(sys.argv[1], encoding="utf-8").read().split("\n\n")
text = next(p for p in paragraphs if p.startswith("License: IPA-1\n"))
for line in text.split("\n")[1:]:
    print("" if line == " ." else line[1:])
PY
font_version=$("$debian_python" -c 'import sys; from fontTools.ttLib import TTFont
print(TTFont(sys.argv[1])["name"].getDebugName(5))' "$ipaex")
cat >"$site/fonts/mincho-README.txt" <<EOF
mincho.woff2 ("Kotonohafuda Mincho") is a Derived Program of IPAex Mincho (IPAex明朝,
$font_version, ipaexm.ttf, from Debian's package fonts-ipaexfont-mincho), made by cutting it to
the characters that ことのは札 shows and removing its hinting instructions, and distributed under
the IPA Font License Agreement v1.0, whose text is in mincho-LICENSE.txt.

The Original Program: https://moji.or.jp/ipafont/ (or Debian's fonts-ipaexfont-mincho). To use it
in place of this one, put ipaexm.ttf beside this file and name it in the src of the @font-face
rule of style.css that names mincho.woff2: url("fonts/ipaexm.ttf") format("truetype").

The program that made it is scripts/web-font.py in the source of ことのは札, with fontTools.
EOF

# The service worker's list of this version's files and the version made from their bytes.
python3 scripts/web-precache.py "$site" >&2

# Every file readable by all and dated alike, for hosts and archives that keep modes and dates.
chmod -R u=rwX,go=rX "$site"
find "$site" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

if $test; then
    (cd build/web/wasm && ctest --output-on-failure -j "$jobs") >&2
    "$debian_python" tests/web/site_check.py "$site" "$root" >&2
    node tests/web/SiteFontTest.mjs "$site" >&2
fi

if $check_reproducible; then
    again=$root/build/web-again
    bash scripts/copy-tree.sh "$again"
    if ! other=$( (umask 077 && cd "$again" && TZ=Pacific/Kiritimati bash scripts/web.sh \
        2>"$again.log") | tail -n 1); then
        tail -n 40 "$again.log" >&2
        echo "web.sh: the build in $again failed; see $again.log" >&2
        exit 1
    fi
    if ! bash scripts/compare-builds.sh "$site" "$other"; then
        echo "web.sh: the site built again from a copy of the tree in $again differs" >&2
        exit 1
    fi
    echo "the site built again from a copy of the tree is the same bytes" >&2
fi
echo "$site"
