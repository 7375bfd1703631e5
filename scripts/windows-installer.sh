#!/usr/bin/env bash
# Makes the Windows installer of the program in FOLDER (the zip's folder, as scripts/windows.sh
# lays it out) with NSIS (packaging/windows/kotonohafuda.nsi). The same bytes from any folder
# at any time: every file of FOLDER is dated from SOURCE_DATE_EPOCH (the installer keeps the
# dates and puts them on the installed files) and they are listed in a fixed order.
#
# usage: windows-installer.sh FOLDER VERSION ICON OUTPUT
#   VERSION  shown in Settings → Apps and compared by nothing: any installer replaces the
#            installed version. The tests make a higher one from the same folder.
#   KF_NSIS_COMPRESSOR=zlib  a larger installer made in a tenth of the time (the tests' own);
#            the release's is solid LZMA.
set -euo pipefail
stage=$(realpath "$1")
version=$2
icon=$(realpath "$3")
out=$(realpath -m "$4")
: "${SOURCE_DATE_EPOCH:?give the release date in SOURCE_DATE_EPOCH, as scripts/windows.sh does}"
root=$(cd "$(dirname "$0")/.." && pwd)
homepage=$(sed -n 's/^ *HOMEPAGE_URL "\(.*\)")$/\1/p' "$root/CMakeLists.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-installer-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Windows' version resource takes four numbers.
IFS=. read -r -a parts <<<"$version"
while [ ${#parts[@]} -lt 4 ]; do parts+=(0); done
version4="${parts[0]}.${parts[1]}.${parts[2]}.${parts[3]}"

find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The installer's mark, which the zip does not hold: the list of the files the installer puts
# in place, the program first, in the order an upgrade moves them (kotonohafuda.nsi); the next
# installer reads it to know what to take away, and the game takes the player's layout where
# it is.
mark=installed.txt
if [ -e "$stage/$mark" ]; then
    echo "windows-installer.sh: $stage holds the installer's mark $mark" >&2
    exit 1
fi
mapfile -d '' -t files < <(cd "$stage" && find . -type f -printf '%P\0' | LC_ALL=C sort -z)
for f in "${files[@]}"; do
    # Plain ASCII: the installer reads the list back one byte a character.
    if ! LC_ALL=C grep -qx '[][A-Za-z0-9 ._+()/-]*' <<<"$f"; then
        echo "windows-installer.sh: cannot name $f in the installer" >&2
        exit 1
    fi
done
ordered=(kotonohafuda.exe)
for f in "${files[@]}"; do [ "$f" = kotonohafuda.exe ] || ordered+=("$f"); done
{
    printf '; The files the installer of kotonohafuda put here. The game, seeing this list, keeps its scores in %%LOCALAPPDATA%%\\kotonohafuda.\r\n'
    for f in "${ordered[@]}" "$mark" uninstall.exe; do printf '%s\r\n' "${f//\//\\}"; done
} >"$work/$mark"
touch -d "@$SOURCE_DATE_EPOCH" "$work/$mark"

# What unpacks each file into the staging folder, folder by folder; each file with its size,
# in the order of the list; what takes each file away again. $Stage, $INSTDIR and ${EACH} are
# the installer's own, not the shell's.
last=
# shellcheck disable=SC2016
for f in "${files[@]}" "$mark"; do
    src=$stage/$f
    [ "$f" = "$mark" ] && src=$work/$mark
    dir=$(dirname "$f")
    if [ "$dir" != "$last" ]; then
        if [ "$dir" = . ]; then
            printf 'SetOutPath "$Stage"\n'
        else
            printf 'SetOutPath "$Stage\\%s"\n' "${dir//\//\\}"
        fi >>"$work/files.nsh"
        last=$dir
    fi
    printf 'File "/oname=%s" "%s"\n' "$(basename "$f")" "$src" >>"$work/files.nsh"
done
# shellcheck disable=SC2016
for f in "${ordered[@]}" "$mark"; do
    src=$stage/$f
    [ "$f" = "$mark" ] && src=$work/$mark
    printf '!insertmacro ${EACH} "%s" %d\n' "${f//\//\\}" "$(stat -c %s "$src")" >>"$work/list.nsh"
    printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}" >>"$work/unfiles.nsh"
done
# The folders inside out, each only when it is empty.
# shellcheck disable=SC2016
while IFS= read -r -d '' d; do
    d=${d#./}
    printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}" >>"$work/unfiles.nsh"
done < <(cd "$stage" && find . -mindepth 1 -type d -print0 | LC_ALL=C sort -rz)

mkdir -p "$(dirname "$out")"
makensis -V2 -INPUTCHARSET UTF8 ${KF_NSIS_COMPRESSOR:+"-DCOMPRESSOR=$KF_NSIS_COMPRESSOR"} \
    "-DVERSION=$version" "-DVERSION4=$version4" "-DHOMEPAGE=$homepage" "-DICON=$icon" \
    "-DFILES=$work/files.nsh" "-DLIST=$work/list.nsh" "-DUNFILES=$work/unfiles.nsh" \
    "-DOUTFILE=$out" \
    "$root/packaging/windows/kotonohafuda.nsi"
