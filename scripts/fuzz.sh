#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-fuzz/) and runs each of them, starting from its seeds and the inputs kept in
# fuzz/regressions/. New inputs that widen coverage collect in build-fuzz/corpus/<target>; an input
# that breaks a target is written to build-fuzz/findings/<target>/ and the script fails.
#   scripts/fuzz.sh [--total SECONDS | --each SECONDS] [--jobs N] [target...]
# By default the targets share 60 seconds (the short run of the test command).
set -euo pipefail
cd "$(dirname "$0")/.."

total=60
each=""
jobs=1
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --total) total=$2; shift 2 ;;
    --each) each=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) only+=("$1"); shift ;;
  esac
done

[ -n "${KELDRO_SKIP_DEPS:-}" ] || ./scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CXX=clang++ CC=clang cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >/dev/null
cmake --build build-fuzz

targets=()
for binary in build-fuzz/targets/fuzz_*; do
  [ -x "$binary" ] || continue
  name=$(basename "$binary")
  name=${name#fuzz_}
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi
  targets+=("$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built"; exit 1; }
[ -n "$each" ] || each=$(( total / ${#targets[@]} ))
[ "$each" -ge 1 ] || each=1

export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for name in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$name
  findings=build-fuzz/findings/$name
  mkdir -p "$corpus" "$findings"
  seeds=(fuzz/seeds/$name)
  [ -d fuzz/regressions/$name ] && seeds+=(fuzz/regressions/$name)
  log=build-fuzz/$name.log
  set +e
  if [ "$jobs" -gt 1 ]; then
    build-fuzz/targets/fuzz_$name -max_total_time="$each" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$findings/" -jobs="$jobs" -workers="$jobs" \
      "$corpus" "${seeds[@]}" >"$log" 2>&1
  else
    build-fuzz/targets/fuzz_$name -max_total_time="$each" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1
  fi
  result=$?
  set -e
  runs=$({ cat "$log" build-fuzz/fuzz-*.log 2>/dev/null || true; } | awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}')
  found=$(find "$findings" -type f | wc -l)
  echo "fuzz_${name}_executions $runs runs"
  echo "fuzz_${name}_findings $found inputs"
  if [ $result -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    echo "--- fuzz_$name failed; its log is $log"
    grep -m5 -E 'ERROR|fuzz check failed|runtime error' "$log" || tail -20 "$log" || true
  fi
  rm -f build-fuzz/fuzz-*.log
done
exit $status
