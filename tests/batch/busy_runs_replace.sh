#!/usr/bin/env bash
# Three hidden invoice runs at once into one company file: two import invoices of their own and
# the third replaces invoices already on file. Each commits about every 400 rows, so each waits
# in turn for the write lock another holds; every run must finish with every row imported, the
# replaced invoices holding their new amounts once, and the books adding up.
#   tests/batch/busy_runs_replace.sh HVN COMPANYFILE [invoices per run] [trials]   (default 500, 3)
set -u
hvn=$1
companyfile=$2
invoices=${3:-500}
trials=${4:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "$0")/../support/hidden_runs.sh"
settings() { # home, replace (0 or 1)
  printf '[DeleteDups]\nDeleteDups=%s\n' "$2" | hidden_settings "$1"
}
settings "$work/home-plain" 0
settings "$work/home-replace" 1
printf '[HVN 4.0 Map]\r\nRefNumber,RefNumber\r\nCustomer,Customer\r\nTransaction Date,Transaction Date\r\nItem,Item\r\nQuantity,Quantity\r\nPrice,Price\r\n' >"$work/map.dat"

invoices() { # reference prefix, price of the first line
  awk -v p="$1" -v price="$2" -v n="$invoices" 'BEGIN {
    print "RefNumber,Customer,Transaction Date,Item,Quantity,Price"
    for (i = 1; i <= n; i++) {
      printf "%s-%d,Customer %03d,03/01/2026,Widget,1,%s\n", p, i, i % 50, price
      printf "%s-%d,Customer %03d,03/01/2026,Gadget,2,5.00\n", p, i, i % 50
    }
  }' >"$work/$1-$2.csv"
}
invoices A 10.00
invoices B 10.00
invoices R 10.00
invoices R 20.00

run() { # name, home, file
  env -i PATH=/usr/bin:/bin HOME="$2" "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$3" /DELIMITER=Comma \
    "/MAP_FILE=$work/map.dat" /TXN_TYPE=Invoice "/QB_COMPANY_PATH=$work/company.db" "/LOG_FILE=$work/logs-$1" \
    >"$work/out-$1" 2>"$work/err-$1" </dev/null
}

rows=$((2 * invoices))
for trial in $(seq 1 "$trials"); do
  rm -rf "$work/company.db"* "$work"/logs-*
  mkdir -p "$work/logs-first" "$work/logs-A" "$work/logs-B" "$work/logs-R"
  "$companyfile" new "$work/company.db" --country US >/dev/null || fail "companyfile new"
  run first "$work/home-plain" "$work/R-10.00.csv" || fail "trial $trial: the first import exited $?: $(tail -3 "$work/err-first")"
  run A "$work/home-plain" "$work/A-10.00.csv" &
  a=$!
  run R "$work/home-replace" "$work/R-20.00.csv" &
  r=$!
  run B "$work/home-plain" "$work/B-10.00.csv" &
  b=$!
  for p in "A $a" "R $r" "B $b"; do
    set -- $p
    wait "$2"
    status=$?
    [ $status -eq 0 ] || fail "trial $trial: run $1 exited $status: $(tail -3 "$work/err-$1")"
    imported=$(cat "$work/logs-$1"/*.txt | grep -c $'\tImported\t')
    [ "$imported" -eq "$rows" ] || fail "trial $trial: run $1 logged $imported of $rows rows imported"
  done
  "$companyfile" check "$work/company.db" >"$work/check" 2>&1 || fail "trial $trial: the books do not add up: $(head -3 "$work/check")"
  "$companyfile" show "$work/company.db" Invoice >"$work/invoices.csv" || fail "companyfile show Invoice"
  for p in A B R; do
    n=$(grep -o -E "(^|,)$p-[0-9]+," "$work/invoices.csv" | sort -u | wc -l)
    [ "$n" -eq "$invoices" ] || fail "trial $trial: $n invoices $p-..., not $invoices"
  done
  lines=$(grep -c -E "(^|,)R-[0-9]+," "$work/invoices.csv")
  new=$(grep -E "(^|,)R-[0-9]+," "$work/invoices.csv" | grep -c ',20\.00')
  [ "$lines" -eq "$rows" ] || fail "trial $trial: $lines lines of replaced invoices, not $rows"
  [ "$new" -ge "$invoices" ] || fail "trial $trial: $new replaced lines at the new price, not $invoices"
  echo "trial $trial: three runs of $rows rows each, every row imported"
done
echo "ok: $trials trials of three runs at once, one replacing, every row of every run imported"
