#!/bin/sh
# The Debian package made from this build: its files lie where a desktop and man look for them,
# the desktop entry, AppStream and Debian checkers pass, and the game unpacked from it plays the
# headless demo on its installed content alone, quietly, and tells its version.
# Usage: package_test.sh BUILD_DIR VERSION COMMIT (COMMIT empty for a build without git)
set -u
build=$1
version=$2
commit=$3
id=com.greenfield.tractorcargo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "package: $*"; status=1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/tractor_"$version"_*.deb) || exit 1
echo "package: $(basename "$deb"), $(wc -c < "$deb") bytes"
echo "package: Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -x "$deb" "$work/root" || exit 1
root=$(realpath "$work/root")
game=$root/usr/games/tractor

for f in usr/games/tractor usr/share/tractor/build.json usr/share/applications/$id.desktop \
  usr/share/metainfo/$id.metainfo.xml usr/share/man/man6/tractor.6.gz usr/share/doc/tractor/README.md \
  usr/share/doc/tractor/copyright usr/share/doc/tractor/changelog.gz; do
  [ -f "$root/$f" ] || fail "no /$f"
done
for s in 64 128 256; do
  file "$root/usr/share/icons/hicolor/${s}x$s/apps/$id.png" | grep -q "PNG image data, $s x $s," || fail "no $s x $s icon"
done
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate refuses the desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" > "$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli refuses the metadata"; }
lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports errors"; }
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the metadata has no release $version"
zcat "$root/usr/share/doc/tractor/changelog.gz" | head -n 1 | grep -q "^tractor ($version)" ||
  fail "the changelog does not start at $version"
# Computed from the linked libraries, plus what the game opens at run time.
for dep in libsdl2-2.0-0 libbullet fonts-dejavu-core libgl1; do
  dpkg-deb -f "$deb" Depends | grep -q "$dep" || fail "Depends lacks $dep"
done

want="tractor $version (commit ${commit:-not recorded})"
got=$("$game" --version)
[ "$got" = "$want" ] || fail "--version says '$got', not '$want'"
# The manual page documents every option of --help (it writes them \-\-like\-this).
for opt in $("$game" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  zcat "$root/usr/share/man/man6/tractor.6.gz" | grep -qF -- "$(printf '%s' "$opt" | sed 's/-/\\-/g')" ||
    fail "the manual page lacks $opt"
done

# No content variable, and a content folder that is not the installed one is never read.
env -u TRACTOR_CONTENT_DIR -u TRACTOR_DATA_DIR "$game" --headless --demo --data-dir "$work/data" \
  > "$work/demo.out" 2> "$work/demo.err"
grep -q "^Level 1: won in " "$work/demo.out" || { cat "$work/demo.out" "$work/demo.err"; fail "the demo was not won"; }
grep -qx "Content: $root/usr/share/tractor" "$work/data/tractor.log" ||
  { cat "$work/data/tractor.log"; fail "the content did not come from the installed layout"; }
[ -s "$work/demo.err" ] && { cat "$work/demo.err"; fail "the demo printed more than its own lines"; }
# The variable still comes first.
TRACTOR_CONTENT_DIR="$work/nowhere" "$game" --headless --data-dir "$work/data2" --exec /dev/null > "$work/var.out" 2>&1 &&
  fail "a missing content folder in TRACTOR_CONTENT_DIR went unnoticed"
grep -q "$work/nowhere/scenes/UIScene.json" "$work/var.out" || { cat "$work/var.out"; fail "TRACTOR_CONTENT_DIR was not read first"; }

[ $status -eq 0 ] && echo "package: installed layout, checkers, demo and version all fine"
exit $status
