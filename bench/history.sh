#!/usr/bin/env bash
# Times a hidden batch import of invoices (four lines each, validation on) into a company file
# that already holds a long history of transactions, and the same import into a file holding
# only the names they use, and prints wall, user CPU and system CPU time per row of each, the
# blocks the file system read and the ratio of the two runs' costs per row.
#   bench/history.sh [build folder] [--history N] [--rows N] [--repeat K] [--file PATH] [--wrap CMD]
# --history  transactions on file before the timed run (one-line invoices); default 200000.
# --rows     rows of the timed run (a multiple of four); default 10000.
# --repeat   times each run K times on a fresh copy of its starting file and keeps the best of
#            each figure; default 1.
# --file     where the file with the history is kept: made when missing, used as it is when
#            there, so that two builds start from the same file (remove it to make it anew).
# --wrap     a command the timed runs are started under, e.g. --wrap "perf stat --".
# Both starting files get the 1,000 customers and 100 items the timed run names and 1,000
# invoices first, so the two runs make the same names; the history is made by a hidden run of
# this build and its books checked (companyfile check) before anything is timed.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=build
history=200000
rows=10000
repeat=1
file=
wrap=()
while [ $# -gt 0 ]; do
  case "$1" in
    --history) history=$2; shift ;;
    --rows) rows=$2; shift ;;
    --repeat) repeat=$2; shift ;;
    --file) file=$(realpath -m "$2"); shift ;;
    --wrap) read -r -a wrap <<<"$2"; shift ;;
    *) build=$1 ;;
  esac
  shift
done
. bench/common.sh
bench_setup "$build"
invoice_map "$work/map.dat"

# invoices(first number, count, lines per invoice): for 1,000 customers and 100 items.
invoices() {
  awk -v first="$1" -v n="$2" -v lines="$3" 'BEGIN {
    print "RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price"
    for (i = 0; i < n; i++) {
      ref = first + i; cust = sprintf("Customer %04d", i % 1000 + 1)
      date = sprintf("%02d/%02d/2025", i % 12 + 1, i % 28 + 1)
      for (l = 0; l < lines; l++)
        printf "%d,%s,%s,Item %03d,Line %d of %d,%d,%d.%02d\n", ref, cust, date, (i * lines + l) % 100 + 1, l + 1, ref, l + 1, 5 + (i + l) % 50, (i * 7 + l) % 100
    }
  }'
}

hidden() { # company file, csv, timing file (or "")
  local timer=()
  [ -n "$3" ] && timer=(/usr/bin/time -v -o "$3" "${wrap[@]}")
  rm -rf "$work/logs"
  mkdir -p "$work/logs"
  env -i PATH=/usr/bin:/bin HOME="$work/home" "${timer[@]}" "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$2" /DELIMITER=Comma \
    "/MAP_FILE=$work/map.dat" /TXN_TYPE=Invoice "/QB_COMPANY_PATH=$1" "/LOG_FILE=$work/logs" >"$work/out" 2>"$work/err" \
    || { echo "batch run failed:" >&2; tail -5 "$work/err" >&2; exit 1; }
}

books() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" check "$1" >"$work/check" 2>&1 \
    || { echo "the books of $1 do not add up:" >&2; head -20 "$work/check" >&2; exit 1; }
}

seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'; }

# The names and the first 1,000 invoices, then (history) the long history.
start_file() { # path, transactions of history
  rm -f "$1" "$1-wal" "$1-shm"
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" new "$1" >/dev/null
  invoices 1 1000 1 >"$work/known.csv"
  hidden "$1" "$work/known.csv" ""
  if [ "$2" -gt 0 ]; then
    invoices 1001 "$2" 1 >"$work/history.csv"
    hidden "$1" "$work/history.csv" ""
  fi
  sqlite3 "$1" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null
  books "$1"
}

[ -n "$file" ] || file=$work/history.db
if [ ! -f "$file" ]; then
  echo "making a company file of $((history + 1000)) invoices: $file" >&2
  mkdir -p "$(dirname "$file")"
  start_file "$file" "$history"
fi
start_file "$work/empty.db" 0
invoices 900001 $((rows / 4)) 4 >"$work/rows.csv"

# timed(starting file): best wall, user, system seconds and pages read of `repeat` runs.
timed() {
  local best=""
  for ((try = 1; try <= repeat; try++)); do
    rm -f "$work/run.db"*
    cp "$1" "$work/run.db"
    books "$work/run.db" # opened by this build first: a file of another build takes its indexes then
    sync "$work/run.db" # the copy's writing is not the run's
    hidden "$work/run.db" "$work/rows.csv" "$work/import.time"
    local imported
    imported=$(cat "$work"/logs/HVN\ Log\ -\ *.txt | grep -c $'\tImported' || true)
    [ "$imported" = "$rows" ] || { echo "only $imported of $rows rows imported" >&2; exit 1; }
    [ "$try" -gt 1 ] || books "$work/run.db"
    local w u s r
    w=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/import.time" | seconds)
    u=$(sed -n 's/.*User time (seconds): //p' "$work/import.time")
    s=$(sed -n 's/.*System time (seconds): //p' "$work/import.time")
    r=$(sed -n 's/.*File system inputs: //p' "$work/import.time")
    best=$(echo "$best" | awk -v w="$w" -v u="$u" -v s="$s" -v r="$r" '{ if (NF == 4) {
      if ($1 < w) w = $1; if ($2 < u) u = $2; if ($3 < s) s = $3; if ($4 < r) r = $4 } }
      END { print w, u, s, r }')
  done
  echo "$best"
}

read -r ew eu es er <<<"$(timed "$work/empty.db")"
read -r hw hu hs hr <<<"$(timed "$file")"
us() { awk -v t="$1" -v n="$rows" 'BEGIN { printf "%.0f", t / n * 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
printf '%-22s %9s %9s %9s %9s %9s %9s %12s\n' "into" wall user sys us/row "user/row" "sys/row" "fs reads"
printf '%-22s %8ss %8ss %8ss %9s %9s %9s %12s\n' "names only" "$ew" "$eu" "$es" "$(us "$ew")" "$(us "$eu")" "$(us "$es")" "$er"
printf '%-22s %8ss %8ss %8ss %9s %9s %9s %12s\n' "$history more invoices" "$hw" "$hu" "$hs" "$(us "$hw")" "$(us "$hu")" "$(us "$hs")" "$hr"
printf '%-22s %8sx %8sx %8sx   (the history run over the other, per row)\n' ratio "$(ratio "$hw" "$ew")" \
  "$(ratio "$hu" "$eu")" "$(ratio "$hs" "$es")"
echo "rows: $rows (invoices of four lines), validation on, best of $repeat; history file $(du -m "$file" | cut -f1) MB"
