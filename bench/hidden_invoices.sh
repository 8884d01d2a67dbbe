#!/usr/bin/env bash
# Peak memory of a hidden invoice run by its rows: 25,000 invoices of four lines (100,000 rows)
# for 500 customers, citing 200 service items the company file lacks (each made on the way), a
# note of its own on every line, validation on; and the same file cut to its first row and to
# 20,000 rows, so the growth a row costs shows beside what any run costs. Each size runs in two
# shapes: "notes", each line's note as its description, and "remarks", a user's export whose
# short "Notes" column is mapped to the memo, so each invoice's later lines carry a remark that
# differs from its first.
#   bench/hidden_invoices.sh [build folder] [--rows "N ..."]   (default: build, "1 20000 100000")
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=build
sizes="1 20000 100000"
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) sizes=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
. bench/common.sh
bench_setup "$build"
invoice_map "$work/map.dat"
printf '[HVN 4.0 Map]\r\nCustomer,Customer\r\nTransaction Date,Order Date\r\nRefNumber,Order No\r\nMemo,Notes\r\nItem,Product\r\nQuantity,Qty\r\nPrice,Unit Price\r\n' >"$work/remarks.dat"

# rows(count): the first `count` lines of the 100,000-line file.
rows() {
  awk -v n="$1" 'BEGIN {
    print "RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price"
    for (r = 0; r < n; r++) {
      i = int(r / 4); l = r % 4
      printf "%d,Client %03d,%02d/%02d/2026,Service %03d,Note %d on invoice %d: visit booked for the %s crew,%d,%d.%02d\n",
        100001 + i, i % 500 + 1, i % 12 + 1, i % 28 + 1, (i * 4 + l) % 200 + 1, l + 1, 100001 + i,
        (l % 2 ? "morning" : "afternoon"), l + 1, 20 + (i + l) % 80, (i * 7 + l) % 100
    }
  }'
}

# remarks(count): the first `count` lines of a user's export of 25,000 orders of four lines,
# random customers of 500 and products of 200, the line's number as its note.
remarks() {
  awk -v n="$1" 'BEGIN {
    srand(121)
    print "Order No,Order Date,Customer,Product,Qty,Unit Price,Notes"
    for (r = 0; r < n; r++) {
      i = int(r / 4); j = r % 4
      if (j == 0) customer = int(rand() * 500) + 1
      printf "%d,12/%d/2026,Customer %03d,Item %03d,%d,%.2f,line %d\n", 100000 + i, 1 + i % 28, customer,
        int(rand() * 200) + 1, int(rand() * 9) + 1, (int(rand() * 99900) + 100) / 100, j
    }
  }'
}

printf '%-8s %-8s %9s %9s %10s  %s\n' shape rows wall "user CPU" "peak MiB" "invoices saved"
for shape in notes remarks; do
for n in $sizes; do
  rm -rf "$work/company.db"* "$work/logs"
  mkdir "$work/logs"
  map=$work/map.dat
  if [ "$shape" = notes ]; then rows "$n" >"$work/invoices.csv"; else remarks "$n" >"$work/invoices.csv"; map=$work/remarks.dat; fi
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" new "$work/company.db"
  env -i PATH=/usr/bin:/bin HOME="$work/home" /usr/bin/time -v -o "$work/time" "$hvn" /AUTORUN /HIDE \
    "/TEXT_FILE=$work/invoices.csv" /DELIMITER=Comma "/MAP_FILE=$map" /TXN_TYPE=Invoice \
    "/QB_COMPANY_PATH=$work/company.db" "/LOG_FILE=$work/logs" >"$work/out" 2>"$work/err" \
    || { echo "batch run failed:" >&2; tail -5 "$work/err" >&2; exit 1; }
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" check "$work/company.db" >"$work/check" 2>&1 \
    || { echo "the books do not add up:" >&2; head -20 "$work/check" >&2; exit 1; }
  wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }')
  user=$(sed -n 's/.*User time (seconds): //p' "$work/time")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  saved=$(env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" show "$work/company.db" Invoice | cut -d, -f4 | sort -u | awk '$1 + 0 >= 100000' | wc -l)
  printf '%-8s %-8s %8ss %8ss %10d  %s\n' "$shape" "$n" "$wall" "$user" "$((peak / 1024))" "$saved"
done
done
echo "validation on; 500 customers and 200 service items, none known before the run"
echo "notes: a note of its own on every line; remarks: each line's number as the memo"
