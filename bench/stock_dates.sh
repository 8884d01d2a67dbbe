#!/usr/bin/env bash
# Times hidden batch imports of invoices of inventory parts (four lines each: two parts, a service
# and the first part again) with validation on, their dates drawn at random through the year, at
# 2,000, 20,000 and 100,000 rows, beside the same rows sorted by date; prints for each run the
# time, user CPU time and peak memory, the random order's time over the date order's at each size,
# and the growth of the random order from one size to the next.
#   bench/stock_dates.sh [build folder] [--rows "N ..."] [--repeat K] [--count] [--orders "random dated"] [--keep DIR]
# --rows    the row counts (multiples of four); default "2000 20000 100000".
# --repeat  runs each import K times on a fresh copy of its company file, keeping the best wall time
#           and the best user CPU time; default 1.
# --count   counts the instructions each run executes (valgrind's callgrind) instead of timing
#           it, in millions, in both columns of time; peak memory is then valgrind's own.
# --orders  which orders to run; default both.
# --keep    keeps in DIR/ROWS.ORDER what /usr/bin/time said of the last run (and callgrind's output).
# Every run must log each of its rows imported and leave books that add up (companyfile check),
# or the script stops.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=build
sizes="2000 20000 100000"
repeat=1
count=0
orders="random dated"
keep=
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) sizes=$2; shift ;;
    --repeat) repeat=$2; shift ;;
    --count) count=1 ;;
    --orders) orders=$2; shift ;;
    --keep) keep=$(realpath -m "$2"); shift ;;
    *) build=$1 ;;
  esac
  shift
done
. bench/common.sh
rows_of_four "$sizes"
bench_setup "$build"
[ "$count" = 0 ] || command -v valgrind >/dev/null || { echo "--count needs valgrind" >&2; exit 2; }
invoice_map "$work/map.dat"

# The file every run starts from: two inventory parts and a service item.
printf 'Item Name,Item Type,Account/Income Account,Expense/COGS Account,Asset Account,Cost,Price or %%\n' >"$work/items.csv"
printf 'Part A,Inventory Part,Sales,Cost of Goods Sold,Inventory Asset,4.25,20\n' >>"$work/items.csv"
printf 'Part B,Inventory Part,Sales,Cost of Goods Sold,Inventory Asset,7.10,35\n' >>"$work/items.csv"
printf 'Labor,Service,Sales,,,,45\n' >>"$work/items.csv"
printf '[HVN 4.0 Map]\r\n' >"$work/items.map"
for col in "Item Name" "Item Type" "Account/Income Account" "Expense/COGS Account" "Asset Account" Cost "Price or %"; do
  printf '%s,%s\r\n' "$col" "$col" >>"$work/items.map"
done
env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" new "$work/base.db" >/dev/null
hidden "$work/base.db" "Item List" "$work/items.csv" "$work/items.map" ""
sqlite3 "$work/base.db" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null

# invoices N: N/4 invoices to 500 customers, each dated a day drawn at random, each row led by its
# sort key (the date, then the reference).
invoices() {
  awk -v n="$1" 'BEGIN {
    srand(20260101)
    for (t = 0; t < n / 4; t++) {
      day = int(rand() * 336); m = int(day / 28) + 1; d = day % 28 + 1
      for (l = 0; l < 4; l++) {
        item = l == 2 ? "Labor" : (l == 1 ? "Part B" : "Part A")
        printf "%03d%07d,%d,Customer %04d,%02d/%02d/2026,%s,Line %d,%d,%d.%02d\n", day, t, 100001 + t, t % 500 + 1, m, d,
          item, l + 1, 1 + (t + l) % 5, 20 + (t * 7 + l) % 40, (t * 13 + l) % 100
      }
    }
  }'
}

keep_run() { [ -z "$keep" ] || { mkdir -p "$keep/$1.$2"; cp "$work"/time "$keep/$1.$2/"; [ "$count" = 0 ] || cp "$work"/callgrind.out "$keep/$1.$2/"; }; }
seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

declare -A best_wall best_user best_peak
printf '%-8s %-7s %10s %10s %9s\n' rows order "$([ "$count" = 1 ] && echo "M instr" || echo wall)" \
  "$([ "$count" = 1 ] && echo "M instr" || echo "user CPU")" "peak MiB"
for rows in $sizes; do
  invoices "$rows" >"$work/keyed.csv"
  for order in $orders; do
    { echo "RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price"
      if [ "$order" = dated ]; then sort -s -t, -k1,1 "$work/keyed.csv"; else cat "$work/keyed.csv"; fi | cut -d, -f2-
    } >"$work/rows.csv"
    bw= bu= bp=
    for ((try = 1; try <= repeat; try++)); do
      rm -f "$work/company.db"*
      cp "$work/base.db" "$work/company.db"
      wrap=()
      [ "$count" = 1 ] && wrap=(valgrind --tool=callgrind "--callgrind-out-file=$work/callgrind.out")
      hidden "$work/company.db" Invoice "$work/rows.csv" "$work/map.dat" "$work/time" "${wrap[@]}"
      keep_run "$rows" "$order"
      w=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time" | seconds)
      u=$(sed -n 's/.*User time (seconds): //p' "$work/time")
      p=$(($(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time") / 1024))
      if [ "$count" = 1 ]; then
        w=$(awk '/^summary:/ { printf "%.0f", $2 / 1e6 }' "$work/callgrind.out")
        u=$w
      fi
      bw=$(awk -v a="$bw" -v b="$w" 'BEGIN { print (a == "" || b < a) ? b : a }')
      bu=$(awk -v a="$bu" -v b="$u" 'BEGIN { print (a == "" || b < a) ? b : a }')
      bp=$(awk -v a="$bp" -v b="$p" 'BEGIN { print (a == "" || b < a) ? b : a }')
    done
    best_wall[$rows.$order]=$bw best_user[$rows.$order]=$bu best_peak[$rows.$order]=$bp
    printf '%-8s %-7s %10s %10s %9s\n' "$rows" "$order" "$bw" "$bu" "$bp"
  done
done
echo
if [[ " $orders " == *" random "* && " $orders " == *" dated "* ]]; then
  for rows in $sizes; do
    echo "$rows rows: random over dated $(ratio "${best_wall[$rows.random]}" "${best_wall[$rows.dated]}")x wall," \
      "$(ratio "${best_user[$rows.random]}" "${best_user[$rows.dated]}")x user CPU"
  done
fi
prev=
for rows in $sizes; do
  for order in $orders; do
    [ -n "$prev" ] && echo "$order: $rows rows over $prev rows $(ratio "${best_wall[$rows.$order]}" "${best_wall[$prev.$order]}")x wall," \
      "$(ratio "${best_user[$rows.$order]}" "${best_user[$prev.$order]}")x user CPU"
  done
  prev=$rows
done
echo "validation on; the customers made by the run; $repeat run(s) each, best kept"
