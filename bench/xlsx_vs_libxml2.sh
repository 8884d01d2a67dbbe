#!/usr/bin/env bash
# The program's load of a 50,000-row, 10-column .xlsx beside libxml2's stream parse of the same
# file's sheet and shared strings (bench/XlsxLibxml2_bench.cpp), in turns: each round runs each
# side in a process of its own, alternating which goes first, and prints the wall and CPU times
# of both and their ratios; then the median ratios. With --count, the instructions of one load of
# each side by callgrind (only the load itself, not the start of the process) and their ratio.
#   bench/xlsx_vs_libxml2.sh [--rounds N] [--count] [build folder]
#   (needs HVN_BENCH=ON bash scripts/build)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
rounds=9
count=0
build=build
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --count) count=1; shift ;;
    *) build=$1; shift ;;
  esac
done
bench=$build/bench/XlsxLibxml2_bench
[ -x "$bench" ] || { echo "build the benchmarks first: HVN_BENCH=ON bash scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HVN_BENCH_XLSX=$work/big.xlsx QT_QPA_PLATFORM=offscreen

side() { # filter, printed label -> "wall cpu" seconds
  "$bench" --benchmark_filter="$1" 2>/dev/null | sed -n "s/^$2: \([0-9.]*\) s (CPU \([0-9.]*\) s).*/\1 \2/p"
}
side BM_Libxml2Stream "libxml2 stream" >/dev/null # writes the workbook
printf '%5s %10s %10s %7s %10s %10s %7s\n' round program libxml2 ratio "CPU prog" "CPU xml" ratio
for i in $(seq 1 "$rounds"); do
  if [ $((i % 2)) -eq 1 ]; then
    p=$(side BM_ProgramLoad "program load"); x=$(side BM_Libxml2Stream "libxml2 stream")
  else
    x=$(side BM_Libxml2Stream "libxml2 stream"); p=$(side BM_ProgramLoad "program load")
  fi
  [ -n "$p" ] && [ -n "$x" ] || { echo "a side failed" >&2; exit 1; }
  echo "$i $p $x" | awk '{ printf "%5d %10.4f %10.4f %6.2fx %10.4f %10.4f %6.2fx\n", $1, $2, $4, $2 / $4, $3, $5, $3 / $5 }' |
    tee -a "$work/rounds"
done
for k in 4:wall 7:CPU; do
  sort -n -k"${k%%:*}" "$work/rounds" | awk -v c="${k%%:*}" -v what="${k#*:}" '{ r[NR] = $c + 0 }
    END { printf "median %s ratio %.2fx (%.2fx to %.2fx) over %d rounds\n", what, r[int((NR + 1) / 2)], r[1], r[NR], NR }'
done

if [ "$count" -eq 1 ]; then
  command -v valgrind >/dev/null || { echo "--count needs valgrind" >&2; exit 2; }
  instructions() { # filter, function -> instructions in that function and what it calls
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" --collect-atstart=no "--toggle-collect=*$2*" \
      "$bench" --benchmark_filter="$1" >/dev/null 2>&1
    sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$work/cg.out"
  }
  p=$(instructions BM_ProgramLoad programLoad)
  x=$(instructions BM_Libxml2Stream libxml2Load)
  awk -v p="$p" -v x="$x" 'BEGIN { printf "instructions: program %.0f M, libxml2 %.0f M, ratio %.2fx\n", p / 1e6, x / 1e6, p / x }'
fi
