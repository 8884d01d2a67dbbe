#!/usr/bin/env bash
# The files that weigh on a load's one budget, each loaded in a hidden run: honest customer
# workbooks whose notes are alike shared strings or all cite one text, a workbook whose four small
# parts are each just under their bound, a text file of two invoices around a blank record of
# 4,000,000 separators, and a package naming its sheet part twice. Prints each run's wall time,
# processor time, peak memory (resident set), the rows saved, its exit status and its reason.
# The files are written by the writer of WRITER_BUILD (the build folder unless given), so a
# build without it can be measured on the same files.
#   bench/load_budget.sh [build folder [WRITER_BUILD]]   (needs HVN_BENCH=ON bash scripts/build)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
. bench/common.sh
bench_setup "${1:-build}"
writer=$(realpath "${2:-$build}")/bench/LoadBudget_bench
[ -x "$writer" ] || { echo "build the benchmarks first: HVN_BENCH=ON bash scripts/build" >&2; exit 2; }
"$writer" "$work"
invoice_map "$work/invoice_map.dat"
printf '%-18s %8s %8s %8s %9s %8s %5s  %s\n' file "file KiB" "wall s" "CPU s" "peak MiB" rows exit reason
for f in alike_75000.xlsx alike_150000.xlsx one_note.xlsx four_parts.xlsx twice.xlsx blank_record.csv; do
  type="Customer List" map=$work/customer_map.dat kind=Customer
  [ "${f##*.}" = csv ] && type=Invoice map=$work/invoice_map.dat kind=Invoice
  "$companyfile" new "$work/company.db" >/dev/null
  rm -rf "$work/logs" && mkdir -p "$work/logs"
  set +e
  env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=en_US.UTF-8 /usr/bin/time -f '%M %e %U %S' -o "$work/time" "$hvn" \
    /AUTORUN /HIDE "/TEXT_FILE=$work/$f" /XL_SHEET=Sheet1 /DELIMITER=Comma "/MAP_FILE=$map" "/TXN_TYPE=$type" \
    "/QB_COMPANY_PATH=$work/company.db" "/LOG_FILE=$work/logs" >/dev/null 2>"$work/err"
  rc=$?
  set -e
  read -r peak wall user sys < <(tail -1 "$work/time")
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
  table=list_record
  [ "$kind" = Invoice ] && table=txn
  saved=$(sqlite3 "$work/company.db" "select count(*) from $table where kind = '$kind'" 2>/dev/null || echo ?)
  reason=$(grep -m1 -o -E "is (damaged|too large to read): .*" "$work/err" | sed "s/\. Nothing of it.*//" | cut -c1-120 || true)
  rm -f "$work/company.db"*
  printf '%-18s %8d %8s %8s %9d %8s %5d  %s\n' "$f" $(($(stat -c %s "$work/$f") / 1024)) "$wall" "$cpu" $((peak / 1024)) \
    "$saved" "$rc" "$reason"
done
