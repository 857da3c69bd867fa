#!/usr/bin/env bash
# Builds the dialogue fuzzer (clang, libFuzzer, ASan + UBSan) in its own
# directory and runs it for a bounded time. Fails on any crash, hang, memory
# blow-up or sanitizer report.
#
#   ci/fuzz.sh [seconds]        (default 60; FUZZ_SECONDS works too)
#
# New inputs the fuzzer finds go to build-fuzz/corpus (the seeds in
# tests/fuzz/corpus are only read); anything that fails lands in
# build-fuzz/artifacts/.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
SECONDS_TO_RUN=${1:-${FUZZ_SECONDS:-60}}
JOBS=${JOBS:-4}
CXX=${FUZZ_CXX:-clang++}

SAN="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_CXX_COMPILER="$CXX" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_FLAGS="$SAN" \
  -DFRAKTALE_FUZZ=ON -DFRAKTALE_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_dialog -j "$JOBS"

FUZZER=$(find "$BUILD" -name fuzz_dialog -type f -perm -u+x | head -n 1)
[ -n "$FUZZER" ] || { echo "fuzz.sh: fuzz_dialog was not built" >&2; exit 1; }

mkdir -p "$BUILD/corpus" "$BUILD/artifacts"
rm -f "$BUILD"/artifacts/*
LOG="$BUILD/fuzz.log"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}

set +e
"$FUZZER" \
  -max_total_time="$SECONDS_TO_RUN" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -max_len=4096 \
  -print_final_stats=1 \
  -dict="$ROOT/tests/fuzz/dialog.dict" \
  -artifact_prefix="$BUILD/artifacts/" \
  "$BUILD/corpus" "$ROOT/tests/fuzz/corpus" >"$LOG" 2>&1
RC=$?
set -e

EXECS=$(sed -n 's/^stat::number_of_executed_units: *//p' "$LOG" | tail -n 1)
echo "fuzz.sh: ${EXECS:-?} executions in ${SECONDS_TO_RUN} s (exit status $RC)"
FOUND=$(find "$BUILD/artifacts" -type f | head -n 20)
if [ "$RC" -ne 0 ] || [ -n "$FOUND" ] ||
   grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: " "$LOG"; then
  echo "fuzz.sh: FAILED; the end of the log ($LOG):" >&2
  tail -n 60 "$LOG" >&2
  [ -n "$FOUND" ] && { echo "fuzz.sh: inputs that fail:" >&2; echo "$FOUND" >&2; }
  exit 1
fi
echo "fuzz.sh: no crash, hang or sanitizer report"
