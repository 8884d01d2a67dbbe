#!/usr/bin/env bash
# Times hidden batch imports of invoices whose every line is a group (a Kit of two inventory parts
# and a service), with validation on: the rows giving the kit's price, so each line's amount is
# spread over its members, beside the same rows giving none, so each is priced at its members'
# own prices; prints each run's time, user CPU time and peak memory and the priced rows over the
# unpriced at each size.
#   bench/group_prices.sh [build folder] [--rows "N ..."] [--repeat K]
# --rows    the row counts (multiples of four); default "20000".
# --repeat  runs each import K times on a fresh copy of its company file, keeping the best wall time
#           and the best user CPU time; default 1.
# Every run must log each of its rows imported and leave books that add up (companyfile check),
# or the script stops.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
. bench/common.sh
build=build
sizes="20000"
repeat=1
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) sizes=$2; shift ;;
    --repeat) repeat=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
rows_of_four "$sizes"
bench_setup "$build"
invoice_map "$work/map.dat"

selfmap() { # csv, map: each column from the column of its name
  printf '[HVN 4.0 Map]\r\n' >"$2"
  head -1 "$1" | tr ',' '\n' | while read -r col; do printf '%s,%s\r\n' "$col" "$col" >>"$2"; done
}

# The file every run starts from: two inventory parts, a service and the Kit of them.
{ echo 'Item Name,Item Type,Account/Income Account,Expense/COGS Account,Asset Account,Cost,Price or %'
  echo 'Part A,Inventory Part,Sales,Cost of Goods Sold,Inventory Asset,4.25,20'
  echo 'Part B,Inventory Part,Sales,Cost of Goods Sold,Inventory Asset,7.10,35'
  echo 'Labor,Service,Sales,,,,45'
} >"$work/items.csv"
{ echo 'Group Name,Description,Group Line Item Name,Group Line Item Qty'
  echo 'Kit,Kit of three,Part A,2'
  echo 'Kit,Kit of three,Part B,1'
  echo 'Kit,Kit of three,Labor,1'
} >"$work/group.csv"
selfmap "$work/items.csv" "$work/items.map"
selfmap "$work/group.csv" "$work/group.map"
env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" new "$work/base.db" >/dev/null
hidden "$work/base.db" "Item List" "$work/items.csv" "$work/items.map" ""
hidden "$work/base.db" "Item Group" "$work/group.csv" "$work/group.map" ""
sqlite3 "$work/base.db" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null

# invoices N PRICED: N/4 invoices of four kit lines to 500 customers in date order; with PRICED 1
# each line gives the kit's price, else none.
invoices() {
  awk -v n="$1" -v priced="$2" 'BEGIN {
    print "RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price"
    for (t = 0; t < n / 4; t++) {
      day = int(t * 336 / (n / 4)); m = int(day / 28) + 1; d = day % 28 + 1
      for (l = 0; l < 4; l++) {
        price = priced ? sprintf("%d.%02d", 60 + (t * 7 + l) % 80, (t * 13 + l) % 100) : ""
        printf "%d,Customer %04d,%02d/%02d/2026,Kit,Line %d,%d,%s\n", 100001 + t, t % 500 + 1, m, d, l + 1,
          1 + (t + l) % 5, price
      }
    }
  }'
}

seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

declare -A best_wall best_user
printf '%-8s %-9s %10s %10s %9s\n' rows lines wall "user CPU" "peak MiB"
for rows in $sizes; do
  for kind in unpriced priced; do
    invoices "$rows" "$([ "$kind" = priced ] && echo 1 || echo 0)" >"$work/rows.csv"
    bw= bu= bp=
    for ((try = 1; try <= repeat; try++)); do
      rm -f "$work/company.db"*
      cp "$work/base.db" "$work/company.db"
      hidden "$work/company.db" Invoice "$work/rows.csv" "$work/map.dat" "$work/time"
      w=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time" | seconds)
      u=$(sed -n 's/.*User time (seconds): //p' "$work/time")
      p=$(($(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time") / 1024))
      bw=$(awk -v a="$bw" -v b="$w" 'BEGIN { print (a == "" || b < a) ? b : a }')
      bu=$(awk -v a="$bu" -v b="$u" 'BEGIN { print (a == "" || b < a) ? b : a }')
      bp=$(awk -v a="$bp" -v b="$p" 'BEGIN { print (a == "" || b < a) ? b : a }')
    done
    best_wall[$rows.$kind]=$bw best_user[$rows.$kind]=$bu
    printf '%-8s %-9s %10s %10s %9s\n' "$rows" "$kind" "$bw" "$bu" "$bp"
  done
done
echo
for rows in $sizes; do
  echo "$rows rows: priced over unpriced $(ratio "${best_wall[$rows.priced]}" "${best_wall[$rows.unpriced]}")x wall," \
    "$(ratio "${best_user[$rows.priced]}" "${best_user[$rows.unpriced]}")x user CPU"
done
echo "validation on; the customers made by the run; $repeat run(s) each, best kept"
