#!/usr/bin/env bash
# Builds fraktale.exe for 64-bit Windows on Debian: installs the cross
# compiler (mingw-w64), fetches the Debian sources of the libraries the
# program links (SDL2) with `apt-get source`, cross-builds them once (kept in
# the build folder for the next run) and links a self-contained
# build-windows/fraktale.exe: static libraries and runtime, no DLLs.
# The libraries: SDL2, zlib and libpng.
#
#   scripts/windows.sh            (WINDOWS_BUILD_DIR: the build folder)
#
# Needs root or sudo the first time (packages, a deb-src entry).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${WINDOWS_BUILD_DIR:-$ROOT/build-windows}
mkdir -p "$BUILD" && BUILD=$(cd "$BUILD" && pwd)  # a relative folder works as well
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
JOBS=$(nproc); [ "$JOBS" -gt 4 ] && JOBS=4
DEPS=$BUILD/deps           # sources, their builds and the installed libraries
PREFIX=$DEPS/prefix

say() { echo "windows.sh: $*" >&2; }
die() { echo "windows.sh: FAILED: $*" >&2; exit 1; }
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

bash "$ROOT/scripts/deps.sh" windows

# Debian's source packages, from the release this machine runs. When no
# deb-src entry is known yet, one goes into a file of its own.
SOURCES_FILE=/etc/apt/sources.list.d/fraktale-deb-src.sources
have_sources() { [ -n "$(apt-cache showsrc "$1" 2>/dev/null | head -n 1)" ]; }
ensure_deb_src() {
  have_sources "$1" && return 0
  if [ ! -f "$SOURCES_FILE" ]; then
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || die "no VERSION_CODENAME in /etc/os-release"
    say "adding $SOURCES_FILE (deb-src for $codename)"
    printf '%s\n' \
      "Types: deb-src" \
      "URIs: http://deb.debian.org/debian" \
      "Suites: $codename $codename-updates" \
      "Components: main" \
      "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
      "${sudo[@]}" tee "$SOURCES_FILE" >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600
  have_sources "$1" || die "apt-get knows no source package $1"
}

# Unpacks the Debian source of package $1 under $DEPS/src; prints its folder.
fetch_source() {
  local pkg=$1 version dir
  ensure_deb_src "$pkg"
  version=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -V | tail -n 1)
  dir=$DEPS/src/$pkg-${version#*:}  # no epoch: make takes a ':' in a path for a rule
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$dir.tmp"
    mkdir -p "$dir.tmp"
    say "apt-get source $pkg=$version"
    (cd "$dir.tmp" && apt-get source -qq "$pkg=$version" >/dev/null 2>"$dir.tmp/apt.log") ||
      { cat "$dir.tmp/apt.log" >&2; die "apt-get source $pkg"; }
    local top
    top=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    [ -n "$top" ] || die "apt-get source $pkg unpacked nothing"
    mv "$top" "$dir"
    rm -rf "$dir.tmp"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# Cross-builds a CMake project from Debian's source package $1 into $PREFIX,
# once for a version and its options (the stamp names both).
cross_build() {
  local pkg=$1; shift
  local src stamp
  src=$(fetch_source "$pkg")
  stamp=$PREFIX/.built-$(basename "$src")-$(printf '%s\n' "$@" | md5sum | cut -c1-8)
  [ -f "$stamp" ] && return 0
  say "cross-building $(basename "$src") (once; kept in $DEPS)"
  local t0=$SECONDS
  rm -rf "$DEPS/build/$pkg"; mkdir -p "$DEPS/build"
  cmake -S "$src" -B "$DEPS/build/$pkg" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_BUILD_TYPE=Release "$@" >"$DEPS/build/$pkg.log" 2>&1 &&
    cmake --build "$DEPS/build/$pkg" -j"$JOBS" >>"$DEPS/build/$pkg.log" 2>&1 &&
    cmake --install "$DEPS/build/$pkg" >>"$DEPS/build/$pkg.log" 2>&1 ||
    { tail -n 40 "$DEPS/build/$pkg.log" >&2; die "cross-building $pkg (log: $DEPS/build/$pkg.log)"; }
  touch "$stamp"
  say "$(basename "$src") built in $((SECONDS - t0)) s"
}

mkdir -p "$DEPS/src" "$PREFIX"
cross_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# libpng (for the PNG files of the command line) on zlib, both static.
# zlib's own build wants the Windows resource files Debian's source leaves
# out; its library is a handful of C files, compiled here.
ZLIB_A=$PREFIX/lib/libz.a
zlib_src=$(fetch_source zlib)
if [ ! -f "$PREFIX/.built-$(basename "$zlib_src")" ]; then
  say "cross-building $(basename "$zlib_src") (once; kept in $DEPS)"
  rm -rf "$DEPS/build/zlib"; mkdir -p "$DEPS/build/zlib" "$PREFIX/lib" "$PREFIX/include"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    x86_64-w64-mingw32-gcc-posix -O2 -c "$zlib_src/$c.c" -o "$DEPS/build/zlib/$c.o" || die "compiling zlib's $c.c"
  done
  x86_64-w64-mingw32-ar rcs "$ZLIB_A" "$DEPS/build/zlib"/*.o || die "archiving zlib"
  cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$PREFIX/include/"
  touch "$PREFIX/.built-$(basename "$zlib_src")"
fi
cross_build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DZLIB_LIBRARY="$ZLIB_A" -DZLIB_INCLUDE_DIR="$PREFIX/include"
PNG_A=$(find "$PREFIX/lib" -maxdepth 1 -name 'libpng16*.a' ! -name '*.dll.a' | head -n 1)
[ -n "$PNG_A" ] || die "libpng built no static library in $PREFIX/lib"

say "building fraktale.exe"
cmake -S "$ROOT" -B "$BUILD/fraktale" \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DCMAKE_BUILD_TYPE=Release \
  -DZLIB_LIBRARY="$ZLIB_A" -DZLIB_INCLUDE_DIR="$PREFIX/include" \
  -DPNG_LIBRARY="$PNG_A" -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" \
  -DFRAKTALE_TESTS=OFF -DFRAKTALE_BENCH=OFF >/dev/null
cmake --build "$BUILD/fraktale" --target fraktale -j"$JOBS"
cp "$BUILD/fraktale/fraktale.exe" "$BUILD/fraktale.exe.tmp"
mv "$BUILD/fraktale.exe.tmp" "$BUILD/fraktale.exe"

# Self-contained: it may need only DLLs every Windows has.
dlls=$(x86_64-w64-mingw32-objdump -p "$BUILD/fraktale.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z') ||
  die "objdump could not read fraktale.exe"
[ -n "$dlls" ] || die "objdump found no DLL that fraktale.exe uses"
for d in $dlls; do
  case $d in
    kernel32.dll | user32.dll | gdi32.dll | winmm.dll | imm32.dll | ole32.dll | oleaut32.dll | \
    version.dll | advapi32.dll | setupapi.dll | shell32.dll | msvcrt.dll | api-ms-win-*) ;;
    *) die "fraktale.exe needs $d, which Windows does not bring" ;;
  esac
done
say "built $BUILD/fraktale.exe"
