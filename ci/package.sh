#!/usr/bin/env bash
# The install as a user meets it. `cmake --install` into a scratch folder
# puts the program, the manual page and the README where they belong; then
# the Debian package made by CPack (from a build without the tests) is
# installed with apt-get (which brings any missing dependency), the installed
# program's --version, its manual page through man and one command-line
# example are run, and the package is removed again, also when a check
# fails, so the system is left as found. Needs root, or sudo.
#
#   bash ci/package.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${PACKAGE_BUILD:-$ROOT/build-deb}
JOBS=$(nproc); [ "$JOBS" -gt 4 ] && JOBS=4
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
TMP=$(mktemp -d)
installed=0

fail() { echo "package: $*" >&2; exit 1; }
cleanup() {
  if [ "$installed" -eq 1 ]; then
    "${apt[@]}" purge fraktale >/dev/null 2>&1 || echo "package: could not remove the fraktale package" >&2
  fi
  rm -rf "$TMP"
}
trap cleanup EXIT

echo "package: building $BUILD"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DFRAKTALE_TESTS=OFF -DFRAKTALE_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $BUILD/CMakeCache.txt"

# cmake --install: the usual places under the prefix.
DESTDIR="$TMP/stage" cmake --install "$BUILD" --prefix /usr/local >/dev/null
for f in bin/fraktale share/man/man1/fraktale.1.gz share/doc/fraktale/README.md share/doc/fraktale/LICENSE \
         share/doc/fraktale/docs/fit.md share/doc/fraktale/docs/ekran.png; do
  [ -e "$TMP/stage/usr/local/$f" ] || fail "cmake --install put no $f under the prefix"
done
echo "package: cmake --install puts the program, the manual page and the README in place"

# The package: what it holds, and nothing else.
rm -f "$BUILD"/fraktale_*.deb
(cd "$BUILD" && cpack -G DEB > "$TMP/cpack.log" 2>&1) || { cat "$TMP/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$BUILD"/fraktale_*.deb)
[ "$(printf '%s\n' "$deb" | wc -l)" -eq 1 ] || fail "more than one package: $deb"
dpkg-deb -c "$deb" | awk '{print $6}' > "$TMP/contents"
for f in ./usr/bin/fraktale ./usr/share/man/man1/fraktale.1.gz ./usr/share/doc/fraktale/README.md \
         ./usr/share/doc/fraktale/LICENSE; do
  grep -qxF "$f" "$TMP/contents" || fail "the package lacks $f"
done
if grep -vE '^\./(usr/|usr/bin/(fraktale)?|usr/share/|usr/share/man/(man1/(fraktale\.1\.gz)?)?|usr/share/doc/(fraktale/.*)?)$' \
     "$TMP/contents"; then
  fail "the package holds more than the program, its page and its documentation (above)"
fi
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2: $(dpkg-deb -f "$deb" Depends)"
echo "package: $(basename "$deb") holds the program, its manual page and its documentation"

if dpkg-query -W -f='${Status}' fraktale 2>/dev/null | grep -q "install ok installed"; then
  echo "package: a fraktale package is installed here already; installing this one over it is left out" >&2
  exit 0
fi

# Installed like any other package.
# (apt-get waits for another install on the machine to finish, dpkg would not.)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends)
installed=1
"${apt[@]}" install "$deb" > "$TMP/apt.log" 2>&1 || { cat "$TMP/apt.log" >&2; fail "apt-get could not install $deb"; }
dpkg-query -W -f='${Status}' fraktale | grep -q "install ok installed" || fail "the package did not install"

first=$(/usr/bin/fraktale --version | head -n 1)
[ "$first" = "fraktale $version" ] || fail "--version says '$first', not 'fraktale $version'"
/usr/bin/fraktale --version | grep -q '^Licencja MIT' || fail "--version names no licence"
echo "package: the installed program says: $first"

page=/usr/share/man/man1/fraktale.1.gz
[ -f "$page" ] || fail "no manual page at $page (does dpkg leave out /usr/share/man here? see /etc/dpkg/dpkg.cfg.d)"
LC_ALL=C.UTF-8 MANWIDTH=80 man -P cat -l "$page" > "$TMP/page" 2> "$TMP/page.err" || fail "man -l $page failed: $(cat "$TMP/page.err")"
[ ! -s "$TMP/page.err" ] || fail "man -l $page: $(cat "$TMP/page.err")"
for h in NAME SYNOPSIS DESCRIPTION "THE DIALOGUE" KEYS OPTIONS "EXIT STATUS" EXAMPLES; do
  grep -qx "$h" "$TMP/page" || fail "the manual page has no section $h"
done
man -aw fraktale | grep -qxF "$page" || fail "man -aw fraktale finds $(man -aw fraktale 2>&1), not $page"
lexgrog "$page" | grep -q 'fraktale - ' || fail "lexgrog reads no NAME line from $page"
echo "package: man shows the installed page ($(wc -l < "$TMP/page") lines)"

(cd "$TMP" && /usr/bin/fraktale --preset=10 --passes=4 --fit --size=1000x1000 --output=drzewo.png)
kind=$(file -b "$TMP/drzewo.png")
case $kind in
  "PNG image data, 1000 x 1000, 1-bit grayscale"*) ;;
  *) fail "the installed program's example wrote: $kind" ;;
esac
echo "package: the installed program wrote drzewo.png ($kind)"

# Removed without a trace.
"${apt[@]}" purge fraktale > "$TMP/apt.log" 2>&1 || { cat "$TMP/apt.log" >&2; fail "apt-get could not remove fraktale"; }
installed=0
if dpkg-query -W -f='${Status}' fraktale 2>/dev/null | grep -q "installed"; then fail "the package is still installed"; fi
for f in /usr/bin/fraktale "$page" /usr/share/doc/fraktale; do
  [ ! -e "$f" ] || fail "$f is left after the package was removed"
done
echo "package: installed, used and removed cleanly"
