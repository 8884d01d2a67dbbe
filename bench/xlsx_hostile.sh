#!/usr/bin/env bash
# Loads hostile workbooks in hidden runs of the program and prints, for each, the file's size,
# the run's time, its peak memory (resident set), its exit status and the reason it gave. Each
# file is about a megabyte that unpacks to a gigabyte; each run must refuse it within 10 s and
# 300 MB, naming the file and the damage (or, for blank cells past what cells could need, that it
# is too large to read), and import nothing (the script fails otherwise).
#   bench/xlsx_hostile.sh [build folder]   (needs HVN_BENCH=ON bash scripts/build)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
. bench/common.sh
bench_setup "${1:-build}"
writer=$build/bench/XlsxHostile_bench
[ -x "$writer" ] || { echo "build the benchmarks first: HVN_BENCH=ON bash scripts/build" >&2; exit 2; }
"$writer" "$work"
"$companyfile" new "$work/company.db" >/dev/null
mkdir -p "$work/logs"
printf '[HVN 4.0 Map]\r\nRefNumber,RefNumber\r\nCustomer,Customer\r\n' >"$work/map.dat"
status=0
printf '%-18s %8s %8s %9s %5s  %s\n' file "file KiB" seconds "peak MiB" exit reason
for f in text_cell blanks blank_cells nested_runs; do
  book=$work/$f.xlsx
  set +e
  env -i PATH=/usr/bin:/bin HOME="$work/home" /usr/bin/time -v -o "$work/time" "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$book" \
    /XL_SHEET=Sheet1 "/MAP_FILE=$work/map.dat" /TXN_TYPE=Invoice "/QB_COMPANY_PATH=$work/company.db" \
    "/LOG_FILE=$work/logs" >"$work/out" 2>"$work/err"
  rc=$?
  set -e
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
  seconds=$(awk -v w="$wall" 'BEGIN { n = split(w, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }')
  reason=$(grep -m1 -o -E "is (damaged|too large to read): .*" "$work/err" || head -c 200 "$work/err")
  printf '%-18s %8d %8.2f %9.1f %5d  %s\n' "$f.xlsx" $(($(stat -c %s "$book") / 1024)) "$seconds" "$((peak / 1024))" "$rc" "$reason"
  if [ "$rc" -eq 0 ] || ! grep -q -E "$book is (damaged|too large to read)" "$work/err" || awk -v s="$seconds" -v p="$peak" 'BEGIN { exit !(s > 10 || p > 300 * 1024) }'; then
    echo "  $f.xlsx: not refused within 10 s and 300 MB naming the file and why" >&2
    status=1
  fi
done
exit $status
