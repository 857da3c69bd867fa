#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs all the tests: the
# unit tests and the end-to-end suites (ctest), then the install and the
# Debian package, the sanitizer builds, a bounded fuzzing run, and the
# Windows build checked under wine.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh test
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFRAKTALE_TESTS=ON -DFRAKTALE_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")
if [ -f ci/package.sh ]; then bash ci/package.sh; fi
if [ -f ci/sanitizers.sh ]; then bash ci/sanitizers.sh; fi
if [ -f ci/fuzz.sh ]; then bash ci/fuzz.sh; fi
if [ -f ci/windows.sh ]; then bash ci/windows.sh build/fraktale; fi
echo "all tests passed"
