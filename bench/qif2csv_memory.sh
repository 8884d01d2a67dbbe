#!/usr/bin/env bash
# Converts Quicken exports of two sizes with qif2csv and prints, for each, the export's size,
# the converter's peak memory (resident set) and time, and peak memory over the export's size.
# The converter reads and writes a piece at a time, so its peak stays flat as the export grows.
#   bench/qif2csv_memory.sh [build folder] [--records "N M"]   (default: build, "50000 500000")
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=build
sizes="50000 500000"
while [ $# -gt 0 ]; do
  case "$1" in
    --records) sizes=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
tool=$(realpath "$build")/qif2csv
[ -x "$tool" ] || { echo "build first: bash scripts/build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-9s %10s %10s %8s %10s\n' records "export MiB" "peak MiB" seconds "peak/size"
for n in $sizes; do
  # Every fifth transaction is split in two; every seventh is a transfer.
  awk -v n="$n" 'BEGIN {
    print "!Account"; print "NChecking"; print "TBank"; print "^"; print "!Type:Bank"
    for (i = 1; i <= n; i++) {
      printf "D%d/%d/24\nT-%d.50\nN%d\nPPayee number %d, a longer name\nMMemo of transaction %d\n", i % 12 + 1, i % 28 + 1, i, i, i % 997, i
      if (i % 7 == 0) print "L[Savings]"; else print "LOffice Supplies"
      if (i % 5 == 0) { print "SOffice Supplies"; print "Efirst part"; printf "$-%d.00\n", i; print "SPostage"; print "$-0.50" }
      print "^"
    }
  }' >"$work/in.qif"
  /usr/bin/time -v "$tool" "$work/in.qif" "$work/out.csv" 2>"$work/time.txt" >/dev/null
  bytes=$(stat -c %s "$work/in.qif")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  awk -v n="$n" -v b="$bytes" -v p="$peak" -v w="$wall" 'BEGIN {
    printf "%-9d %10.1f %10.1f %8s %10.2f\n", n, b / 1048576, p / 1024, w, p * 1024 / b }'
done
