#!/usr/bin/env bash
# Builds the Debian package kotonohafuda_<version>_<arch>.deb from this tree, with the
# standard tools (dpkg-buildpackage, debhelper), into OUTDIR (default build/deb).
#
# usage: scripts/build-deb.sh [OUTDIR]
#        KF_BUILDSYSTEM=cmake+ninja scripts/build-deb.sh [OUTDIR]    (Ninja instead of Make)
#
# The tree is copied to OUTDIR/src/kotonohafuda-<version> (scripts/copy-tree.sh) and built
# there: dpkg-buildpackage writes its results beside the source folder, and the build leaves
# the tree itself untouched. The package's time stamps come from debian/changelog
# (SOURCE_DATE_EPOCH), so the same tree builds the same package in any folder, at any time.
source "$(dirname "$0")/lib.sh"
set_up

# The media generator, built once for every package built from this tree (debian/rules hands
# it to the build).
KF_HOST_MEDIAGEN=$(bash scripts/mediagen.sh) || exit 1
export KF_HOST_MEDIAGEN

out=$(realpath -m "${1:-build/deb}")
version=$(dpkg-parsechangelog -S Version)
src=$out/src/kotonohafuda-$version
rm -rf "$out"
bash scripts/copy-tree.sh "$src"

(cd "$src" && LC_ALL=C.UTF-8 dpkg-buildpackage -b --no-sign) >"$out/build.log" 2>&1 \
    || { tail -n 40 "$out/build.log"; echo "build-deb.sh: the build failed; see $out/build.log" >&2; exit 1; }
mv "$out"/src/*.deb "$out"/src/*.buildinfo "$out"/src/*.changes "$out"/
rm -rf "$out/src"
ls "$out"/*.deb
