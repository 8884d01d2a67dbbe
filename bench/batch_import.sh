#!/usr/bin/env bash
# Times a hidden batch import of 20,000 invoice rows (5,000 invoices of four lines) into a new
# company file with validation on, half the customers and items already known, and prints
# rows per second and peak memory; then, as the floor, the time the sqlite3 shell takes to
# .import the same CSV into a table.
#   bench/batch_import.sh [build folder] [--skip]   (default: build)
# With --skip, "skip transactions whose reference is on file" is ticked for both runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
skip=0
[ "${2:-}" = --skip ] && skip=1
hvn=$build/hvn
companyfile=$build/tools/companyfile/companyfile
[ -x "$hvn" ] && [ -x "$companyfile" ] || { echo "build first: bash scripts/build" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.config"
cat >"$work/home/.config/QWD_HVN5.ini" <<'INI'
[FileHasFieldNames]
FileHasFieldNames=1
[ValidateFile]
ValidateFile=1
[ItemSettings]
QBItemType=Service
QBAccount=Sales
INI
[ "$skip" = 1 ] && printf '[IgnoreDups]\nIgnoreDups=1\n' >>"$work/home/.config/QWD_HVN5.ini"
printf '[HVN 4.0 Map]\r\nRefNumber,RefNumber\r\nCustomer,Customer\r\nTransaction Date,Transaction Date\r\nItem,Item\r\nDescription,Description\r\nQuantity,Quantity\r\nPrice,Price\r\n' >"$work/map.dat"

# invoices(first number, count, customers, items): four lines per invoice.
invoices() {
  awk -v first="$1" -v n="$2" -v customers="$3" -v items="$4" 'BEGIN {
    print "RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price"
    for (i = 0; i < n; i++) {
      ref = first + i; cust = sprintf("Customer %04d", i % customers + 1)
      date = sprintf("%02d/%02d/2026", i % 12 + 1, i % 28 + 1)
      for (l = 0; l < 4; l++) {
        item = sprintf("Item %03d", (i * 4 + l) % items + 1)
        printf "%d,%s,%s,%s,Line %d of %d,%d,%d.%02d\n", ref, cust, date, item, l + 1, ref, l + 1, 5 + (i + l) % 50, (i * 7 + l) % 100
      }
    }
  }'
}
# The known names: 500 customers and 50 items go in first; the timed file uses twice as many.
invoices 1 500 500 50 >"$work/known.csv"
invoices 100001 5000 1000 100 >"$work/invoices.csv"
rows=$(($(wc -l <"$work/invoices.csv") - 1))

run() { # csv, then what /usr/bin/time writes to
  env -i PATH=/usr/bin:/bin HOME="$work/home" /usr/bin/time -v -o "$2" "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$1" \
    /DELIMITER=Comma "/MAP_FILE=$work/map.dat" /TXN_TYPE=Invoice "/QB_COMPANY_PATH=$work/company.db" \
    "/LOG_FILE=$work" >"$work/out" 2>"$work/err" || { echo "batch run failed:" >&2; tail -5 "$work/err" >&2; exit 1; }
}
env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" new "$work/company.db"
run "$work/known.csv" "$work/known.time"
rm -f "$work"/HVN\ Log\ -\ *.txt
run "$work/invoices.csv" "$work/import.time"

seconds() { # "h:mm:ss" or "m:ss.ss" to seconds
  awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'
}
wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/import.time" | seconds)
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/import.time")
logged=$(cat "$work"/HVN\ Log\ -\ *.txt | grep -c $'\tImported\t' || true)
invoicesSaved=$(env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" show "$work/company.db" Invoice | cut -d, -f4 | sort -u | awk '$1 + 0 >= 100001' | wc -l)

/usr/bin/time -f %e -o "$work/floor.time" sqlite3 "$work/floor.db" ".mode csv" ".import $work/invoices.csv invoices"
floor=$(cat "$work/floor.time")

echo "rows:                 $rows ($((rows / 4)) invoices of four lines), validation on$([ "$skip" = 1 ] && echo ", skip on")"
echo "rows logged Imported: $logged; invoices in the company file: $invoicesSaved (and 500 known ones before)"
echo "batch import:         ${wall} s wall, $(awk -v r="$rows" -v s="$wall" 'BEGIN { printf "%.0f", r / s }') rows/s, peak RSS $((peak / 1024)) MiB"
echo "sqlite3 .import:      ${floor} s, $(awk -v r="$rows" -v s="$floor" 'BEGIN { printf "%.0f", (s > 0 ? r / s : 0) }') rows/s (the floor)"
