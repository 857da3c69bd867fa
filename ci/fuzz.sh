#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer, ASan + UBSan: the dialogue, and the
# command line's reading for a third of the time) in its own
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
cmake --build "$BUILD" --target fuzz_dialog fuzz_wiersz -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}

# fuzz NAME SECONDS DICTIONARY SEEDS: one target in its own corpus and
# artifacts folders (new inputs go to the first folder, never the seeds).
fuzz() {
  local name=$1 seconds=$2 dict=$3 seeds=$4
  local fuzzer
  fuzzer=$(find "$BUILD" -name "$name" -type f -perm -u+x | head -n 1)
  [ -n "$fuzzer" ] || { echo "fuzz.sh: $name was not built" >&2; exit 1; }
  local corpus="$BUILD/corpus" artifacts="$BUILD/artifacts" log="$BUILD/fuzz.log"
  if [ "$name" != fuzz_dialog ]; then
    corpus="$BUILD/corpus-$name" artifacts="$BUILD/artifacts-$name" log="$BUILD/$name.log"
  fi
  mkdir -p "$corpus" "$artifacts"
  rm -f "$artifacts"/*
  set +e
  "$fuzzer" \
    -max_total_time="$seconds" \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -max_len=4096 \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts/" \
    -dict="$dict" \
    "$corpus" "$seeds" >"$log" 2>&1
  local rc=$?
  set -e
  local execs found
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "fuzz.sh: $name: ${execs:-?} executions in $seconds s (exit status $rc)"
  found=$(find "$artifacts" -type f | head -n 20)
  if [ "$rc" -ne 0 ] || [ -n "$found" ] ||
     grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: " "$log"; then
    echo "fuzz.sh: $name FAILED; the end of the log ($log):" >&2
    tail -n 60 "$log" >&2
    [ -n "$found" ] && { echo "fuzz.sh: inputs that fail:" >&2; echo "$found" >&2; }
    exit 1
  fi
}

fuzz fuzz_dialog "$SECONDS_TO_RUN" "$ROOT/tests/fuzz/dialog.dict" "$ROOT/tests/fuzz/corpus"
# The command line's reading: a third of the time, 10 s at least.
WIERSZ_SECONDS=$((SECONDS_TO_RUN / 3 > 10 ? SECONDS_TO_RUN / 3 : 10))
fuzz fuzz_wiersz "$WIERSZ_SECONDS" "$ROOT/tests/fuzz/wiersz.dict" "$ROOT/tests/fuzz/corpus_wiersz"
echo "fuzz.sh: no crash, hang or sanitizer report"
