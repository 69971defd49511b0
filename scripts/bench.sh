#!/usr/bin/env bash
# Installs what is missing, builds optimised without sanitizers, and runs every benchmark.
# Each prints one line per figure: "name value unit".
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELDRO_BUILD_TESTS=OFF -DKELDRO_BUILD_BENCH=ON
cmake --build build-bench
status=0
for bench in build-bench/bin/bench_*; do
  [ -x "$bench" ] || continue
  echo "# $(basename "$bench")"
  "$bench" || status=1
done
exit $status
