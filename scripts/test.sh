#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test through CTest, then fuzzes every reader for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The Debian package first: it is built and its contents checked (scripts/package.sh).
./scripts/package.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKELDRO_SANITIZE=ON -DKELDRO_BUILD_TESTS=ON
cmake --build build-test
status=0
(cd build-test && ctest --output-on-failure --timeout 600 "$@") || status=1
# A short fuzzing run of every reader (a minute in all).
KELDRO_SKIP_DEPS=1 ./scripts/fuzz.sh --total 60 || status=1
exit $status
