#!/usr/bin/env bash
# The Windows build: cross-builds fraktale.exe (scripts/windows.sh; the
# libraries' builds and the wine prefix are kept in build-windows for the
# next run), then runs it under wine64 on a private Xvfb against the Linux
# build (tests/windows/wine.py): the same scripted sessions through standard
# input, the same transcripts, status 0, the same pictures.
#
#   ci/windows.sh [linux-binary]        (default build/fraktale)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
LINUX=${1:-$ROOT/build/fraktale}
BUILD=${WINDOWS_BUILD_DIR:-$ROOT/build-windows}
[ -x "$LINUX" ] || { echo "windows.sh: no Linux build at $LINUX" >&2; exit 1; }

t0=$SECONDS
WINDOWS_BUILD_DIR=$BUILD bash "$ROOT/scripts/windows.sh"
t1=$SECONDS
/usr/bin/python3 "$ROOT/tests/windows/wine.py" --exe "$BUILD/fraktale.exe" --linux "$LINUX" \
  --prefix "$BUILD/wine"
echo "windows.sh: fraktale.exe built in $((t1 - t0)) s, checked under wine in $((SECONDS - t1)) s"
