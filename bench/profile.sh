#!/usr/bin/env bash
# Records where a hidden 20,000-row batch import of the benchmark spends its CPU time, with
# call graphs, into a folder of the caller's, and prints the share of the kernel, of each library
# and of the allocator, then the functions that take the most time with what they call. perf
# comes from apt-get when it is missing.
#   bench/profile.sh [build folder] [--rows N] [--out DIR]
#     (default: build, 20000, and hvn-profile in the folder the script is started from)
# DIR gets batch.perf (the profile: perf report -i DIR/batch.perf), shares.txt, by-library.txt,
# by-function.txt and calls.txt.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
build=build
rows=20000
out=$caller/hvn-profile
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) rows=$2; shift ;;
    --out) out=$(cd "$caller" && realpath -m "$2"); shift ;;
    *) build=$1 ;;
  esac
  shift
done
case "$out" in *[[:space:]]*) echo "profile.sh: the folder's path may not hold spaces: $out" >&2; exit 2 ;; esac
mkdir -p "$out"
if ! command -v perf >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends linux-perf
fi
perf_data=$out/batch.perf
# DWARF call graphs: the program keeps no frame pointers. The clock is the CPU's own, as this
# machine may count no cycles.
bench/batch_import.sh "$build" --rows "$rows" --wrap "$(command -v perf) record -q -e cpu-clock --call-graph dwarf,32768 -F 2000 -o $perf_data --"

# Self time by library ([kernel.kallsyms] is the kernel), and the kernel's and the allocator's
# shares: mimalloc's library whole, and glibc's own allocator functions should anything reach it.
perf report -i "$perf_data" --no-children --sort dso --stdio -g none 2>/dev/null | grep -v '^#' | grep -v '^$' >"$out/by-library.txt" || true
perf report -i "$perf_data" --no-children --sort dso,symbol --stdio -g none 2>/dev/null | grep -v '^#' | grep -v '^$' >"$out/by-function.txt" || true
{
  echo "self time by library:"
  sed -n '1,12p' "$out/by-library.txt"
  awk '{ pct = $1; sub("%", "", pct) }
       $3 == "[k]" { kernel += pct }
       $2 ~ /^libmimalloc/ || ($2 ~ /^libc\.so/ && $4 ~ /^(_int_)?(malloc|free|calloc|realloc)$/) { alloc += pct }
       END { printf "kernel: %.2f%%, allocator: %.2f%%, together: %.2f%% of the samples\n", kernel, alloc, kernel + alloc }' "$out/by-function.txt"
} >"$out/shares.txt"
# Time spent in each function and what it calls, the largest first.
perf report -i "$perf_data" --children --sort symbol -g none --percent-limit 1.5 --stdio 2>/dev/null | grep '^ ' | cut -c1-160 >"$out/calls.txt" || true
cat "$out/shares.txt"
echo
sed -n '1,80p' "$out/calls.txt"
echo "profile in $out: perf report -i $perf_data"
