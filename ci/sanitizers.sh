#!/usr/bin/env bash
# The whole project under the sanitizers:
#  1. ASan + UBSan (gcc): every unit test (ctest -LE e2e), then the real
#     program in a pty and Xvfb (tests/robust/robust.py): every way it ends,
#     the close button at random moments, the display lost, failing
#     standard streams.
#  2. TSan: the window kit's tests on SDL's dummy driver and on a real X
#     server (Xvfb), and short runs of the real program in Xvfb fed on
#     standard input: a drawing, the console key and a key in the window;
#     Escape; the close button.
# Any sanitizer report fails the script.
#
#   ci/sanitizers.sh [asan] [tsan]      (default: both)
#
# Build directories: build-asan, build-tsan (ASAN_BUILD_DIR, TSAN_BUILD_DIR).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${JOBS:-4}
CXX_FOR_SAN=${SAN_CXX:-g++}
ASAN_DIR=${ASAN_BUILD_DIR:-$ROOT/build-asan}
TSAN_DIR=${TSAN_BUILD_DIR:-$ROOT/build-tsan}
STAGES=("$@")
[ ${#STAGES[@]} -gt 0 ] || STAGES=(asan tsan)

export ASAN_OPTIONS="halt_on_error=1:exitcode=66:detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=66:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"

say() { echo "sanitizers.sh: $*"; }
die() { echo "sanitizers.sh: FAILED: $*" >&2; exit 1; }

configure() {  # dir, sanitizer flags
  cmake -S "$ROOT" -B "$1" -G Ninja \
    -DCMAKE_CXX_COMPILER="$CXX_FOR_SAN" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$2 -fno-omit-frame-pointer" \
    -DFRAKTALE_BENCH=OFF -DFRAKTALE_FUZZ=OFF >/dev/null
}

# ---------------------------------------------------------------- processes we start

PIDS=()
TMP=$(mktemp -d)
cleanup() {
  local p
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    p=${PIDS[i]}
    if kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$p" 2>/dev/null || true
    fi
  done
  rm -rf "$TMP"
}
trap cleanup EXIT

# Waits (bounded) for a process we started; its status in WAITED.
wait_pid() {  # pid, seconds
  local n=$(( $2 * 10 ))
  for _ in $(seq "$n"); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    WAITED=124
    return
  fi
  WAITED=0
  wait "$1" || WAITED=$?
}

# Waits (bounded) for a command to succeed.
wait_for() {  # seconds, command...
  local n=$(( $1 * 10 )); shift
  for _ in $(seq "$n"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# ---------------------------------------------------------------- 1. ASan + UBSan

asan() {
  say "ASan + UBSan build in $ASAN_DIR"
  configure "$ASAN_DIR" "-fsanitize=address,undefined -fno-sanitize-recover=all"
  cmake --build "$ASAN_DIR" -j "$JOBS"
  say "ASan + UBSan: unit tests"
  (cd "$ASAN_DIR" && ctest -LE e2e -j "$JOBS" --output-on-failure --timeout 900) ||
    die "unit tests under ASan + UBSan"
  # The real program too, in a real terminal and a real X server: every way
  # it can end, and the close button at random moments.
  say "ASan + UBSan: the real program (tests/robust/robust.py)"
  local rc=0
  LSAN_OPTIONS="suppressions=$ROOT/ci/lsan.supp:print_suppressions=0" ROBUST_TIMEOUT_SCALE=3 \
    /usr/bin/python3 "$ROOT/tests/robust/robust.py" --program "$ASAN_DIR/fraktale" terminal zamykanie ekran strumienie || rc=$?
  case $rc in
    0) ;;
    77) say "the real program: skipped (X tools missing)" ;;
    *) die "the real program under ASan + UBSan" ;;
  esac
}

# ---------------------------------------------------------------- 2. TSan

RUN=()  # what runs a TSan binary: nothing, or setarch -R on kernels whose layout TSan rejects

tsan_prefix() {
  local probe="$TMP/probe.txt"
  "$TSAN_DIR/tests/test_graphics" --gtest_list_tests >"$probe" 2>&1 || true
  if grep -qE "unexpected memory mapping|FATAL: ThreadSanitizer" "$probe"; then
    RUN=(setarch "$(uname -m)" -R)
    "${RUN[@]}" "$TSAN_DIR/tests/test_graphics" --gtest_list_tests >"$probe" 2>&1 ||
      die "TSan does not start, even with ASLR off: $(head -n 3 "$probe")"
    say "TSan needs ASLR off here: running under setarch -R"
  fi
}

no_report() {  # log file, what
  if grep -qE "WARNING: ThreadSanitizer|ERROR: ThreadSanitizer|SUMMARY: ThreadSanitizer" "$1"; then
    sed -n '/ThreadSanitizer/,+40p' "$1" | head -n 80 >&2
    die "ThreadSanitizer report in $2"
  fi
}

menus_at_least() {  # count, output file
  [ "$(grep -o 'WYBIERZ : ' "$2" | wc -l)" -ge "$1" ]
}

# The real program on a FIFO: answers first, then the window must show up;
# then `finish` does what ends the session.
program_run() {  # name, answers, finish (keys|escape|close)
  local name=$1 answers=$2 finish=$3
  local fifo="$TMP/in.$name" out="$TMP/out.$name" err="$TMP/err.$name"
  rm -f "$fifo"; mkfifo "$fifo"
  env -u SDL_VIDEODRIVER "${RUN[@]}" "$TSAN_DIR/fraktale" <"$fifo" >"$out" 2>"$err" &
  local pid=$!
  PIDS+=("$pid")
  exec 3>"$fifo"
  printf '%b' "$answers" >&3
  wait_for 120 xdotool search --name '^dzialaj$' || { exec 3>&-; die "$name: no window (stderr: $(tail -n 5 "$err"))"; }
  case $finish in
    keys)
      printf 'k\n' >&3  # the console key
      local wid
      wid=$(xdotool search --name '^dzialaj$' | head -n 1)
      xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
      xdotool key x  # the window key
      # Back at the menu: it shows up a second time.
      wait_for 60 menus_at_least 2 "$out" ||
        { exec 3>&-; die "$name: the menu did not come back after the keys"; }
      ;;
    escape) printf '\033' >&3 ;;
    close) wait_for 60 wmctrl -c dzialaj || { exec 3>&-; die "$name: the window could not be closed"; } ;;
  esac
  exec 3>&-  # end of input
  wait_pid "$pid" 120
  no_report "$err" "$name"
  [ "$WAITED" -eq 0 ] || die "$name: exit status $WAITED (stderr: $(tail -n 5 "$err"))"
  say "TSan: the program, $name: status 0, no report"
}

tsan() {
  say "TSan build in $TSAN_DIR"
  configure "$TSAN_DIR" "-fsanitize=thread"
  cmake --build "$TSAN_DIR" -j "$JOBS" --target fraktale test_graphics
  tsan_prefix

  say "TSan: test_graphics on the dummy driver"
  SDL_VIDEODRIVER=dummy "${RUN[@]}" "$TSAN_DIR/tests/test_graphics" >"$TMP/graphics-dummy.log" 2>&1 ||
    { tail -n 40 "$TMP/graphics-dummy.log" >&2; die "test_graphics (dummy) under TSan"; }
  no_report "$TMP/graphics-dummy.log" "test_graphics (dummy)"

  # The rest on an X server of its own (with openbox, for the close button).
  /usr/bin/python3 "$ROOT/tests/xserver.py" --wm -- bash "$ROOT/ci/sanitizers.sh" tsan-x ||
    die "TSan on Xvfb"
}

tsan_x() {  # with DISPLAY set by tests/xserver.py
  tsan_prefix
  say "X server on $DISPLAY"
  say "TSan: test_graphics on Xvfb"
  env -u SDL_VIDEODRIVER "${RUN[@]}" "$TSAN_DIR/tests/test_graphics" >"$TMP/graphics-x.log" 2>&1 ||
    { tail -n 40 "$TMP/graphics-x.log" >&2; die "test_graphics (Xvfb) under TSan"; }
  no_report "$TMP/graphics-x.log" "test_graphics (Xvfb)"

  program_run klawisze '1\n3\n5\n10\nn\n' keys
  program_run escape '1\n3\n5\n10\nn\n' escape
  program_run zamkniecie '1\n3\n5\n10\nn\n' close
}

for s in "${STAGES[@]}"; do
  case $s in
    asan) asan ;;
    tsan) tsan ;;
    tsan-x) tsan_x ;;  # the part on X, run by the tsan stage
    *) die "unknown stage $s (asan, tsan)" ;;
  esac
done
say "all passed"
