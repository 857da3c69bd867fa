#!/usr/bin/env bash
# Installs the Debian packages the program (run), its Windows build (windows)
# or its tests (test: both builds and the Debian package) need, only those
# missing. Needs root, or sudo.
set -euo pipefail

run_pkgs=(g++ make cmake pkg-config libsdl2-dev libx11-dev libpng-dev)
test_pkgs=("${run_pkgs[@]}" libgtest-dev ninja-build python3 xvfb xauth xdotool x11-apps x11-utils
           imagemagick librsvg2-bin openbox wmctrl tmux clang libclang-rt-14-dev)
# The cross compiler, and dpkg-dev for unpacking Debian's sources of the
# libraries (apt-get source).
windows_pkgs=(cmake make g++-mingw-w64-x86-64-posix dpkg-dev)
test_pkgs+=("${windows_pkgs[@]}" wine64)
# The Debian package's check (ci/package.sh): dpkg-shlibdeps for its
# dependencies, man and lexgrog for the installed page (groff comes with
# man-db), file for the picture the installed program writes.
test_pkgs+=(dpkg-dev man-db file)

case "${1:-run}" in
  run) want=("${run_pkgs[@]}") ;;
  test) want=("${test_pkgs[@]}") ;;
  windows) want=("${windows_pkgs[@]}") ;;
  *) echo "usage: $0 run|windows|test" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
