#!/usr/bin/env bash
# Builds fraktale (installing what it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh run
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DFRAKTALE_TESTS=OFF -DFRAKTALE_BENCH=OFF >/dev/null
cmake --build build-run --target fraktale -j"$(nproc)" >/dev/null
exec ./build-run/fraktale
