#!/usr/bin/env bash
# Runs every fuzz target for a bounded time under AddressSanitizer and UndefinedBehaviorSanitizer
# (libFuzzer, clang) and prints, per target, the time, the inputs run and what was found.
# Not part of the test suite: it takes minutes and its findings become unit tests.
#   tools/fuzz/run.sh [seconds per target, default 60] [target ...]
# Findings are written to build-fuzz/fuzz/findings/<target>-*; replay one with
#   build-fuzz/tools/fuzz/fuzz_<target> <file>
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
# Every target by default: one per <target>_fuzz.cpp, as the build makes them.
if [ ${#targets[@]} -eq 0 ]; then
  for f in tools/fuzz/*_fuzz.cpp; do
    f=${f##*/}
    targets+=("${f%_fuzz.cpp}")
  done
fi

bash scripts/install-deps
BUILD_DIR=build-fuzz
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Every unit is instrumented for coverage (fuzzer-no-link); the targets link libFuzzer itself.
# clang 16: the targets link the whole library, and older clangs refuse some of its C++20 (a
# lambda capturing a structured binding).
cmake -S . -B "$BUILD_DIR" -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Debug \
      "-DCMAKE_CXX_FLAGS=-O1 -fsanitize=fuzzer-no-link" -DHVN_SANITIZE=ON -DHVN_FUZZ=ON -DHVN_TESTS=OFF -DHVN_BENCH=OFF \
      "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"${BUILD_JOBS:-3}" --target "${targets[@]/#/fuzz_}"

work=$BUILD_DIR/fuzz
mkdir -p "$work/findings"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
seeds=tools/fuzz/seeds
status=0
summary=()
for t in "${targets[@]}"; do
  corpus=$work/corpus/$t
  mkdir -p "$corpus"
  cp -n "$seeds/$t"/* "$corpus"/ 2>/dev/null || true
  dict=()
  [ -f "$seeds/$t.dict" ] && dict=(-dict="$seeds/$t.dict")
  log=$work/$t.log
  started=$SECONDS
  set +e
  "$BUILD_DIR/tools/fuzz/fuzz_$t" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/findings/$t-" >"$log" 2>&1
  rc=$?
  set -e
  took=$((SECONDS - started))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$rc" -ne 0 ]; then
    status=1
    summary+=("$t: ${took}s, ${execs:-?} inputs, FINDING (exit $rc), see $log")
  else
    summary+=("$t: ${took}s, ${execs:-?} inputs, corpus $(ls "$corpus" | wc -l), clean")
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
