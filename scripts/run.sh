#!/usr/bin/env bash
# Installs what is missing, builds Keldro Reminder (optimised) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELDRO_BUILD_TESTS=OFF
cmake --build build
exec ./build/bin/KeldroReminder "$@"
