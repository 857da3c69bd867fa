#!/bin/sh
# Makes the README's picture of the whole screen (docs/ekran.png): on a
# private 1366x768 X server with openbox, an xterm runs the program and
# answers the first steps (1, 3, 5, 10, n); once the window has drawn, the
# xterm is raised over it and the root window is captured and scaled down.
# Needs xterm and ImageMagick besides the tests' packages; not run by CI.
#
#   sh scripts/obrazek_ekranu.sh [path to fraktale]   (default build-run/fraktale)
set -eu
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build-run/fraktale}")
[ -x "$bin" ] || { echo "obrazek_ekranu.sh: no program at $bin (build it with ./run.sh)" >&2; exit 1; }
out=$PWD/docs/ekran.png
exec python3 tests/xserver.py --size 1366x768 --wm -- sh -c '
  set -eu
  xterm -geometry 62x37+16+40 -fa "DejaVu Sans Mono" -fs 8 -title fraktale -e "$1" &
  term=$!
  sleep 2
  xdotool search --sync --name "^fraktale$" windowactivate --sync >/dev/null
  xdotool type --delay 120 "1
3
5
10
n
"
  xdotool search --sync --name "^dzialaj$" >/dev/null
  sleep 2
  xdotool search --name "^fraktale$" windowraise windowactivate >/dev/null
  sleep 1
  import -window root "$2.full.png"
  /usr/bin/convert "$2.full.png" -resize 800x "$2"
  rm -f "$2.full.png"
  kill "$term"
' sh "$bin" "$out"
