#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test through CTest; then builds the Debian package and checks what it holds
# (scripts/package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKELDRO_SANITIZE=ON -DKELDRO_BUILD_TESTS=ON
cmake --build build-test
(cd build-test && ctest --output-on-failure --timeout 600 "$@")
./scripts/package.sh
