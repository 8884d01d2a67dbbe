#!/usr/bin/env bash
# Honest large files imported whole as customers in hidden runs: 1,000,000 rows of 10 numbers
# and 450,000 rows of 10 distinct texts (4.5 million shared strings), each as an .xlsx and a CSV.
# Prints each run's wall time, processor time and peak memory (resident set), and fails unless
# each imports every row within 4 minutes and 1.5 GB.
#   bench/large_sheets.sh [build folder] [ROWS [TEXT_ROWS]]   (needs HVN_BENCH=ON bash scripts/build)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
. bench/common.sh
bench_setup "${1:-build}"
rows=${2:-1000000}
text_rows=${3:-450000}
writer=$build/bench/LargeSheets_bench
[ -x "$writer" ] || { echo "build the benchmarks first: HVN_BENCH=ON bash scripts/build" >&2; exit 2; }
"$writer" "$work" "$rows" "$text_rows"
printf '[HVN 4.0 Map]\r\n' >"$work/map.dat"
for pair in "Customer Name=Name" "Company Name=Company" Phone=Phone Fax=Fax "Alt. Phone=AltPhone" Contact=Contact \
  "BillTo Line1=Line1" "BillTo City=City" "Account Number=Account" Notes=Notes; do
  printf '%s,%s\r\n' "${pair%%=*}" "${pair#*=}" >>"$work/map.dat"
done
status=0
printf '%-13s %9s %8s %9s %9s %9s %5s\n' file "file KiB" rows "wall s" "CPU s" "peak MiB" exit
for f in numbers.xlsx numbers.csv texts.xlsx texts.csv; do
  want=$rows
  [ "${f%%.*}" = texts ] && want=$text_rows
  "$companyfile" new "$work/company.db" >/dev/null
  rm -rf "$work/logs" && mkdir -p "$work/logs"
  set +e
  env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=en_US.UTF-8 /usr/bin/time -f '%M %e %U %S' -o "$work/time" "$hvn" /AUTORUN /HIDE \
    "/TEXT_FILE=$work/$f" /XL_SHEET=Sheet1 /DELIMITER=Comma "/MAP_FILE=$work/map.dat" "/TXN_TYPE=Customer List" \
    "/QB_COMPANY_PATH=$work/company.db" "/LOG_FILE=$work/logs" >/dev/null 2>"$work/err"
  rc=$?
  set -e
  read -r peak wall user sys < <(tail -1 "$work/time")
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
  saved=$(sqlite3 "$work/company.db" 'select count(*) from list_record where kind = '\''Customer'\''' 2>/dev/null || echo 0)
  rm -f "$work/company.db"*
  printf '%-13s %9d %8d %9s %9s %9d %5d\n' "$f" $(($(stat -c %s "$work/$f") / 1024)) "$saved" "$wall" "$cpu" $((peak / 1024)) "$rc"
  if [ "$rc" -ne 0 ] || [ "$saved" -ne "$want" ] || awk -v w="$wall" -v p="$peak" 'BEGIN { exit !(w > 240 || p > 1536 * 1024) }'; then
    echo "  $f: not imported whole within 4 minutes and 1.5 GB: $(head -c 300 "$work/err")" >&2
    status=1
  fi
done
exit $status
