#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 60)
# on a scratch copy of its committed seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZX_BUILD_FUZZERS=ON -DZX_BUILD_TESTS=OFF -DZX_BUILD_BENCHMARKS=OFF -DZX_WERROR=OFF
cmake --build "$build" -j "$(nproc)" --target fuzzers

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp
export QT_QPA_PLATFORM=offscreen
for fuzzer in "$build"/tests/fuzz/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" _fuzzer)
  scratch=$(mktemp -d)
  cp -r "tests/fuzz/corpus/$name/." "$scratch/"
  echo "== fuzzing $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$scratch"
  rm -rf "$scratch"
done
