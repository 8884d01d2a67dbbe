#!/usr/bin/env bash
# A file of 1,048,575 rows each refused by the validation (a CSV and an .xlsx of one cell a
# row, the customer and the item missing from every one) in hidden runs: prints each run's
# processor time and peak memory (resident set) and fails unless each ends refused within 10 s
# of processor time and 300 MB, every row logged.
#   bench/refused_rows.sh [build folder]   (needs HVN_BENCH=ON bash scripts/build)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
. bench/common.sh
bench_setup "${1:-build}"
writer=$build/bench/RefusedRows_bench
[ -x "$writer" ] || { echo "build the benchmarks first: HVN_BENCH=ON bash scripts/build" >&2; exit 2; }
"$writer" "$work"
{ printf 'RefNumber,Customer\r\n'; awk 'BEGIN { for (i = 0; i < 1048575; i++) print "x" }'; } >"$work/refused.csv"
printf '[HVN 4.0 Map]\r\nRefNumber,RefNumber\r\nCustomer,Customer\r\n' >"$work/map.dat"
status=0
printf '%-14s %8s %9s %9s %5s %10s\n' file "file KiB" "CPU s" "peak MiB" exit "rows logged"
for f in refused.csv refused.xlsx; do
  "$companyfile" new "$work/company.db" >/dev/null
  rm -rf "$work/logs" && mkdir -p "$work/logs"
  set +e
  env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=en_US.UTF-8 /usr/bin/time -f '%M %U %S' -o "$work/time" "$hvn" /AUTORUN /HIDE \
    "/TEXT_FILE=$work/$f" /XL_SHEET=Sheet1 /DELIMITER=Comma "/MAP_FILE=$work/map.dat" /TXN_TYPE=Invoice \
    "/QB_COMPANY_PATH=$work/company.db" "/LOG_FILE=$work/logs" >/dev/null 2>"$work/err"
  rc=$?
  set -e
  read -r peak user sys < <(tail -1 "$work/time")
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
  logged=$(cat "$work"/logs/* | grep -c 'did not pass the validation' || true)
  rm -f "$work/company.db"*
  printf '%-14s %8d %9s %9d %5d %10d\n' "$f" $(($(stat -c %s "$work/$f") / 1024)) "$cpu" $((peak / 1024)) "$rc" "$logged"
  if [ "$rc" -ne 1 ] || [ "$logged" -ne 1048575 ] || awk -v c="$cpu" -v p="$peak" 'BEGIN { exit !(c > 10 || p > 300 * 1024) }'; then
    echo "  $f: not refused within 10 s of processor time and 300 MB with every row logged" >&2
    status=1
  fi
done
exit $status
