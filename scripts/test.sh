#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# The Debian package first: it is built and its contents checked (scripts/package.sh).
./scripts/package.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKELDRO_SANITIZE=ON -DKELDRO_BUILD_TESTS=ON
cmake --build build-test
cd build-test
exec ctest --output-on-failure --timeout 600 "$@"
