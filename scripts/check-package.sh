#!/usr/bin/env bash
# Checks the Debian package, kotonohafuda_<version>_<arch>.deb.
#
# usage: scripts/check-package.sh [--quick]
#
# --quick (scripts/test.sh runs this, about two minutes on two cores):
#   - builds the package twice, from two copies of the tree in two folders, the second a
#     minute later in another time zone and with another umask, and compares the checksums;
#   - its files, its Depends line, its time stamps, and no build folder named inside;
#   - lintian (pedantic, with info tags), desktop-file-validate, appstreamcli validate;
#   - the desktop entry, the AppStream file and the changelog agree with each other, and the
#     versions of the dlopen'd SDL2_mixer and SDL2 in Depends cover every function the sound
#     layer looks up.
# Without --quick, as root, also (about two minutes more, most of it apt fetching Debian 12):
#   - the package built with Ninja holds the same files, the program differing only in its
#     build ID;
#   - a Debian 12 root made with debootstrap in a scratch folder: apt installs the package's
#     dependencies from the package alone; two ordinary users play at once, each keeping
#     their scores in ~/.local/share/kotonohafuda/score.dat; a second copy of one player's
#     game ends at once with status 0; SIGTERM ends each with status 0; purging the package
#     leaves no file behind but the players' scores;
#   - the portable folder, built and checked by tests/install/check_install.sh.
#
# Everything is made under build/package/ and a scratch folder; the machine's own system is
# never touched.
source "$(dirname "$0")/lib.sh"
set_up
# Every check runs and counts (tests/install/checks.sh): a failed one does not end the script.
set +e
top=$(pwd)

# One media generator for every build below.
KF_HOST_MEDIAGEN=$(bash scripts/mediagen.sh) || exit 1
export KF_HOST_MEDIAGEN

quick=false
[ "${1:-}" = --quick ] && quick=true

work=$top/build/package
rm -rf "$work"
mkdir -p "$work"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kf-package-XXXXXX")
root=$scratch/root
pids=()
# shellcheck disable=SC2317 # run by the trap on exit
cleanup() {
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    [ -d "$root/proc" ] && mountpoint -q "$root/proc" && umount "$root/proc"
    rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT

source "$top/tests/install/checks.sh"
# shellcheck disable=SC2317 # run through check or within
same_lists() { # same_lists EXPECTED ACTUAL: equal, or the difference shown
    [ "$1" = "$2" ] || { diff <(echo "$1") <(echo "$2"); return 1; }
}

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
name=kotonohafuda_${version}_$arch.deb
dbgsym=kotonohafuda-dbgsym_${version}_$arch.deb

# ---- two builds of the same tree ----
started=$(date +%s)
bash scripts/build-deb.sh "$work/a" >/dev/null
check "the package builds (build/package/a)" test -f "$work/a/$name" || finish
deb=$work/a/$name
# The second build: another folder (another path length too), another time, time zone and umask.
until [ $(($(date +%s) - started)) -ge 60 ]; do sleep 1; done
TZ=Asia/Tokyo bash -c 'umask 0002 && bash scripts/build-deb.sh "$1"' - "$scratch/second/build" >/dev/null
check "the package builds again in $scratch/second/build" test -f "$scratch/second/build/$name" || finish
check "the second build's $name and $dbgsym are byte for byte the first's" \
    bash scripts/compare-builds.sh "$work/a" "$scratch/second/build" "$name" "$dbgsym"
sha256sum "$deb"

# ---- what the package holds ----
unpacked=$work/unpacked
dpkg-deb -R "$deb" "$unpacked"
files=$(cd "$unpacked" && find . -path ./DEBIAN -prune -o -type f -print | LC_ALL=C sort)
app_id=org.example.kotonohafuda
expected=$(printf '%s\n' \
    ./usr/games/kotonohafuda \
    ./usr/share/applications/$app_id.desktop \
    ./usr/share/doc/kotonohafuda/changelog.gz \
    ./usr/share/doc/kotonohafuda/copyright \
    ./usr/share/games/kotonohafuda/data/bgm.mid \
    ./usr/share/games/kotonohafuda/data/pi002.wav \
    ./usr/share/games/kotonohafuda/data/pi003.wav \
    ./usr/share/icons/hicolor/48x48/apps/kotonohafuda.png \
    ./usr/share/icons/hicolor/64x64/apps/kotonohafuda.png \
    ./usr/share/icons/hicolor/128x128/apps/kotonohafuda.png \
    ./usr/share/icons/hicolor/256x256/apps/kotonohafuda.png \
    ./usr/share/icons/hicolor/scalable/apps/kotonohafuda.svg \
    ./usr/share/man/man6/kotonohafuda.6.gz \
    ./usr/share/metainfo/$app_id.metainfo.xml | LC_ALL=C sort)
check "the package holds the program, its media, the desktop files, the manual and the docs" \
    same_lists "$expected" "$files"

# Depends: what the program links, plus what it loads or names at run time, nothing more.
depends=$(dpkg-deb -f "$deb" Depends)
echo "     Depends: $depends"
dep_names=$(echo "$depends" | tr ',' '\n' | sed -e 's/(.*)//' -e 's/[[:space:]]//g' | LC_ALL=C sort)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
linked=$(objdump -p "$unpacked/usr/games/kotonohafuda" | awk '/NEEDED/ { print $2 }' \
    | while read -r soname; do dpkg -S "*/$multiarch/$soname" | cut -d: -f1; done)
wanted=$(printf '%s\n' "$linked" libsdl2-mixer-2.0-0 libsdl2-2.0-0 timgm6mb-soundfont \
    fonts-ipaexfont-mincho | LC_ALL=C sort -u)
check "Depends names the linked libraries' packages, SDL2_mixer, SDL2, the SoundFont and the font" \
    same_lists "$wanted" "$dep_names"

# The dlopen'd libraries: the versions in Depends must hold every function the sound layer
# looks up, by the libraries' symbols files.
declared() { echo "$depends" | tr ',' '\n' | sed -n "s/^ *$1 (>= \(.*\))$/\1/p"; }
functions=$(sed -n '/^#define KF_SDL_FUNCTIONS/,/clang-format on/p' platform/winmm_standin/AudioEngine_sdl.cpp \
    | grep -o 'X([A-Za-z_]*)' | sed 's/X(\(.*\))/\1/')
check "the sound layer's list of SDL functions is found" test "$(echo "$functions" | wc -l)" -ge 10
for lib in libsdl2-mixer-2.0-0 libsdl2-2.0-0; do
    have=$(declared "$lib")
    symbols=
    for s in /var/lib/dpkg/info/"$lib":*.symbols /var/lib/dpkg/info/"$lib".symbols; do
        [ -f "$s" ] && { symbols=$s; break; }
    done
    need=0
    for f in $functions; do
        v=$(awk -v s="$f@Base" '$1 == s { print $2 }' "$symbols")
        [ -n "$v" ] && dpkg --compare-versions "$v" gt "$need" && need=$v
    done
    check "Depends has $lib (>= $have), which holds every function looked up in it (>= $need)" \
        dpkg --compare-versions "${have:-none}" ge "$need"
done

# Reproducible contents: every time stamp is the changelog's, and no build folder is named.
epoch=$(dpkg-parsechangelog -S Timestamp)
stamps=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --numeric-owner \
    | awk '{ print $4 " " $5 }' | sort -u)
check "every file is stamped with the changelog's date" \
    test "$stamps" = "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')"
check "no build folder is named in the package" \
    test -z "$(grep -rlaF -e "$work" -e "$scratch" -e "$top" "$unpacked")"

# ---- lintian and the validators ----
lintian --allow-root --pedantic --display-info --display-experimental "$deb" "$work/a/$dbgsym" \
    >"$work/lintian.log" 2>&1
lintian_status=$?
check "lintian runs (status $lintian_status)" test "$lintian_status" -eq 0 || cat "$work/lintian.log"
check "lintian reports no tag, pedantic and info ones included" test ! -s "$work/lintian.log" \
    || cat "$work/lintian.log"
entry=$unpacked/usr/share/applications/$app_id.desktop
metainfo=$unpacked/usr/share/metainfo/$app_id.metainfo.xml
check "desktop-file-validate: no error, warning or hint" \
    test -z "$(desktop-file-validate "$entry" 2>&1)" || desktop-file-validate "$entry"
appstream=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)
check "appstreamcli validate --pedantic --no-net: nothing to report" \
    test "$appstream" = "✔ Validation was successful." || echo "$appstream"
appstream=$(appstreamcli validate-tree --pedantic --no-net "$unpacked" 2>&1)
check "appstreamcli validate-tree finds the launchable desktop entry, nothing to report" \
    test "$appstream" = "✔ Validation was successful." || echo "$appstream"

# ---- the files agree with each other ----
tag() { sed -n "s|^ *<$1>\(.*\)</$1>\$|\1|p" "$metainfo" | head -n 1; }
check "the AppStream id is $app_id" test "$(tag id)" = "$app_id"
check "the launchable is the desktop entry's file name" \
    grep -qx "  <launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo"
check "the desktop entry starts the installed program by its full path" \
    grep -qx 'Exec=/usr/games/kotonohafuda' "$entry"
check "the desktop entry's icon is in the package" \
    test -f "$unpacked/usr/share/icons/hicolor/64x64/apps/$(sed -n 's/^Icon=//p' "$entry").png"
release=$(grep -o '<release version="[^"]*" date="[^"]*"' "$metainfo")
check "the AppStream release is the changelog's version and day ($release)" \
    test "$release" = "<release version=\"$version\" date=\"$(date -u -d "@$epoch" +%F)\""
homepage=$(dpkg-deb -f "$deb" Homepage)
check "the AppStream homepage is the package's ($homepage)" \
    test "$(sed -n 's|^ *<url type="homepage">\(.*\)</url>$|\1|p' "$metainfo")" = "$homepage"
shots=$(grep -o '>[^<]*\.png</image>' "$metainfo" | sed 's|^>\(.*\)</image>$|\1|')
check "the AppStream file shows screenshots" test -n "$shots"
for url in $shots; do
    check "screenshot $url is docs/${url##*/} on the homepage" \
        test "$url" = "$homepage/docs/${url##*/}" -a -f "docs/${url##*/}"
done

if $quick; then
    finish
fi

check "the long form runs as root, as it makes a Debian 12 root (sudo)" test "$(id -u)" -eq 0 \
    || finish

# ---- the same package with Ninja ----
KF_BUILDSYSTEM=cmake+ninja bash scripts/build-deb.sh "$work/ninja" >/dev/null
check "the package builds with Ninja" test -f "$work/ninja/$name" || finish
dpkg-deb -R "$work/ninja/$name" "$work/ninja/unpacked"
check "the Ninja build holds the same files" \
    same_lists "$files" "$(cd "$work/ninja/unpacked" && find . -path ./DEBIAN -prune -o -type f -print | LC_ALL=C sort)"
differing=$(cd "$unpacked" && for f in $files; do
    cmp -s "$f" "$work/ninja/unpacked/$f" || echo "$f"
done)
check "they are the same bytes but the program" test "$differing" = ./usr/games/kotonohafuda
# The debug information names the compiler's working folder, which Make sets to each target's
# folder and Ninja to the top of the build, so the build IDs differ; nothing else may.
for variant in "$unpacked" "$work/ninja/unpacked"; do
    objcopy --remove-section .note.gnu.build-id --remove-section .gnu_debuglink \
        "$variant/usr/games/kotonohafuda" "$variant.program"
done
check "the two programs differ only in their build IDs" \
    cmp -s "$unpacked.program" "$work/ninja/unpacked.program"

# ---- a clean Debian 12 root ----
mirror=$(sed -n 's|^URIs: *||p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}
echo "     debootstrap of bookworm from $mirror into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1
check "debootstrap makes a Debian 12 root" test -x "$root/usr/bin/apt-get" \
    || { tail -n 20 "$work/debootstrap.log"; finish; }
in_root() { chroot "$root" "$@"; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc"
export DEBIAN_FRONTEND=noninteractive
in_root apt-get update -q >"$work/apt.log" 2>&1
for player in alice bob; do
    in_root useradd --create-home --shell /bin/sh "$player"
    uid=$(in_root id -u "$player")
    install -d -m 0700 -o "$uid" -g "$uid" "$root/run/user/$uid"
done

# What apt and dpkg keep for themselves, the kernel's files and the players' own data are
# left out of the comparison of the root before and after.
listing() {
    (cd "$root" && find . -xdev \
        \( -path ./proc -o -path ./var/lib/dpkg -o -path ./var/lib/apt -o -path ./var/cache/apt \
        -o -path ./var/cache/debconf -o -path ./var/cache/ldconfig -o -path ./var/log \
        -o -path ./run/user -o -path './home/*/.local/share/kotonohafuda' \) -prune -o -print \
        | LC_ALL=C sort)
}
before=$(listing)
check "the root's file list is read ($(echo "$before" | wc -l) entries)" \
    test "$(echo "$before" | wc -l)" -gt 1000

cp "$deb" "$root/tmp/$name"
in_root apt-get install -y -q --no-install-recommends "./tmp/$name" >>"$work/apt.log" 2>&1 \
    </dev/null
# shellcheck disable=SC2016 # dpkg-query's own field, not the shell's
status_of() { in_root dpkg-query -W -f='${Status}' kotonohafuda 2>/dev/null; }
check "apt installs the package and its dependencies from the package alone" \
    test "$(status_of)" = "install ok installed" || tail -n 30 "$work/apt.log"
rm -f "$root/tmp/$name"
for path in /usr/share/sounds/sf2/TimGM6mb.sf2 /usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf; do
    check "$path is installed" test -f "$root$path"
done
check "the library the sound thread loads is there: libSDL2_mixer-2.0.so.0" \
    in_root sh -c 'ldconfig -p | grep -q "libSDL2_mixer-2.0.so.0 "'

# Starts the installed program as PLAYER in the background; its pid in $started_pid.
play() {
    local player=$1 uid
    uid=$(in_root id -u "$player")
    chroot --userspec="$player:$player" "$root" /usr/bin/env -i HOME="/home/$player" \
        USER="$player" LOGNAME="$player" PATH=/usr/bin:/bin:/usr/games \
        XDG_RUNTIME_DIR="/run/user/$uid" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
        /usr/games/kotonohafuda >"$work/$player.log" 2>&1 &
    started_pid=$!
    pids+=("$started_pid")
}
# shellcheck disable=SC2317 # run through check or within
ended() { ! kill -0 "$1" 2>/dev/null; }
# Waits up to $2 tenths of a second for process $1 to end; its exit status in $status.
await() {
    status="still running"
    within "$2" ended "$1" && { wait "$1"; status=$?; }
}
score() { echo "$root/home/$1/.local/share/kotonohafuda/score.dat"; }

play alice
alice=$started_pid
check "alice's score file appears in ~/.local/share/kotonohafuda" within 150 test -s "$(score alice)"
check "alice's data folder is hers alone" \
    test "$(stat -c '%u %a' "$root/home/alice/.local/share/kotonohafuda")" = "$(in_root id -u alice) 700"
play bob
bob=$started_pid
check "bob's score file appears while alice plays" within 150 test -s "$(score bob)"
check "both games still run" kill -0 "$alice" "$bob"
begun=$(date +%s%N)
play alice
await "$started_pid" 50
check "alice's second copy ends at once with status 0 (got $status, after $((($(date +%s%N) - begun) / 1000000)) ms)" \
    test "$status" = 0
check "and her first copy still runs" kill -0 "$alice"
for player in alice bob; do
    kill -TERM "${!player}"
    await "${!player}" 100
    check "SIGTERM ends $player's game with status 0 (got $status)" test "$status" = 0 \
        || cat "$work/$player.log"
done
pids=()

in_root apt-get purge -y -q --autoremove kotonohafuda >>"$work/apt.log" 2>&1 </dev/null
check "apt purges the package and what it brought in" test -z "$(status_of)" \
    || tail -n 30 "$work/apt.log"
check "the players' scores stay" test -s "$(score alice)" -a -s "$(score bob)"
# The players' data folders: the program made ~/.local/share on its way to its own folder.
after=$(listing | grep -vx -e './home/[a-z]*/.local' -e './home/[a-z]*/.local/share')
check "nothing else is left behind, nothing taken away" same_lists "$before" "$after"
umount "$root/proc"

# ---- the portable folder ----
cmake -S . -B "$work/portable" -DCMAKE_BUILD_TYPE=Release -DKF_BUILD_TESTS=OFF \
    -DKF_HOST_MEDIAGEN="$KF_HOST_MEDIAGEN" >"$work/portable.log" 2>&1 && cmake --build "$work/portable" -j "$(nproc)" >>"$work/portable.log" 2>&1
check "the portable build succeeds" test $? -eq 0 || tail -n 20 "$work/portable.log"
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    bash tests/install/check_install.sh "$work/portable" kotonohafuda >"$work/portable-check.log" 2>&1
check "the portable folder passes tests/install/check_install.sh" test $? -eq 0 \
    || cat "$work/portable-check.log"

finish
