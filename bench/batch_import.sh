#!/usr/bin/env bash
# Times hidden batch imports of invoices (four lines each) into a new company file with
# validation on and half the customers and items already known, at 20,000 and 100,000 rows,
# and prints for each the time, user CPU time, rows per second and peak memory beside the time the sqlite3
# shell takes to .import the same CSV into a table (the floor, best of three or of --best), and the ratio of the two;
# then the time the sqlite3 shell takes to write the run's invoices and lines, made ready beforehand,
# into the company file's own tables, indexes and journal in two set-based INSERTs that read and check
# nothing (the file's floor, best of the same, on a copy of the file the run started from), and the
# run's ratio to it; then the time tools/writefloor takes to write the same rows as an import pass
# must, one invoice at a time, each in a savepoint of its own under batches of 4,000 rows, with
# nothing read or checked (the pass's floor, best of the same), and the run's ratio to that.
#   bench/batch_import.sh [build folder] [--skip] [--keep DIR] [--rows "N ..."] [--best N] [--wrap CMD]
#   (default: build)
# --skip   ticks "skip transactions whose reference is on file" for every run.
# --keep   copies the company file and the batch log of the 20,000-row run into DIR, for
#          bench/same_result.sh.
# --rows   the row counts to time (multiples of four); default "20000 100000".
# --best   times the run N times, each from the file as it was before the first, and prints the
#          best (its time, user CPU time and peak memory); the floors are then the best of N too
#          (at least three). Default 1.
# --wrap   a command the timed run is started under (a profiler), e.g. --wrap "perf record -g --".
set -euo pipefail
export LC_ALL=C # EPOCHREALTIME and awk agree on the decimal point
cd "$(dirname "$0")/.."
build=build
skip=0
keep=
sizes="20000 100000"
wrap=()
best=1
while [ $# -gt 0 ]; do
  case "$1" in
    --skip) skip=1 ;;
    --keep) keep=$(realpath -m "$2"); shift ;;
    --rows) sizes=$2; shift ;;
    --wrap) read -r -a wrap <<<"$2"; shift ;;
    --best) best=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
case "$best" in '' | *[!0-9]* | 0) echo "--best: $best is not a positive number of runs" >&2; exit 2 ;; esac
tries=$((best > 3 ? best : 3))
. bench/common.sh
bench_setup "$build"
writefloor=$build/tools/writefloor/writefloor
[ -x "$writefloor" ] || { echo "build first: bash scripts/build" >&2; exit 2; }
[ "$skip" = 1 ] && printf '[IgnoreDups]\nIgnoreDups=1\n' >>"$work/home/.config/QWD_HVN5.ini"
invoice_map "$work/map.dat"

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

# The file's floor. Untimed, the rows of the CSV made into the invoices and lines the run stores
# (each header's and line's members as JSON of the run's size) in a file of their own; timed, those
# rows written into the company file, through its indexes and journal, in one transaction opened
# the way the program opens the file: what storing them costs, with nothing read or checked.
file_rows_sql() { # csv
  cat <<SQL
.mode csv
.import --schema temp $1 rows
CREATE TABLE h AS
  SELECT row_number() OVER (ORDER BY first) AS k, RefNumber AS ref_number, lower(Customer) AS entity, d AS txn_date,
    json_object('m', json_object('BalanceRemaining', t, 'CustomerName', Customer, 'IsPaid', json('false'),
      'IsPending', json('false'), 'IsTaxComputed', json('true'), 'RefNumber', RefNumber, 'Subtotal', t,
      'TotalAmount', t, 'TxnDate', d)) AS data, t AS balance
  FROM (SELECT RefNumber, Customer, substr("Transaction Date", 7, 4) || '-' || substr("Transaction Date", 1, 2) || '-'
          || substr("Transaction Date", 4, 2) AS d, cast(sum(round(Quantity * Price * 10000)) AS integer) AS t,
          min(rowid) AS first
        FROM temp.rows GROUP BY RefNumber);
CREATE INDEX h_ref ON h (ref_number);
CREATE TABLE l AS
  SELECT h.k AS k, r.seq AS seq, json_object('Amount', cast(round(r.Quantity * r.Price * 10000) AS integer),
    'Desc', r.Description, 'ItemName', r.Item, 'Quantity', r.Quantity + 0, 'Rate', r.Price + 0) AS data
  FROM (SELECT *, rowid AS at, row_number() OVER (PARTITION BY RefNumber ORDER BY rowid) AS seq FROM temp.rows) r
  CROSS JOIN h ON h.ref_number = r.RefNumber ORDER BY r.at;
SQL
}

file_write_sql() { # the file of file_rows_sql's rows
  cat <<SQL
PRAGMA journal_mode=WAL;
PRAGMA foreign_keys=ON;
PRAGMA synchronous=NORMAL;
ATTACH '$1' AS s;
BEGIN;
CREATE TEMP TABLE b AS SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'txn'), 0) AS base;
INSERT INTO txn (id, kind, ref_number, entity, txn_date, data, balance)
  SELECT b.base + h.k, 'Invoice', h.ref_number, h.entity, h.txn_date, h.data, h.balance FROM s.h, temp.b ORDER BY h.k;
INSERT INTO txn_line (txn, list, seq, data)
  SELECT b.base + l.k, 'ItemLines', l.seq, l.data FROM s.l, temp.b ORDER BY l.rowid;
COMMIT;
SQL
}

run() { # csv, what /usr/bin/time writes to, then the command to start the program under
  local csv=$1 timing=$2
  shift 2
  env -i PATH=/usr/bin:/bin HOME="$work/home" /usr/bin/time -v -o "$timing" "$@" "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$csv" \
    /DELIMITER=Comma "/MAP_FILE=$work/map.dat" /TXN_TYPE=Invoice "/QB_COMPANY_PATH=$work/company.db" \
    "/LOG_FILE=$work/logs" >"$work/out" 2>"$work/err" || { echo "batch run failed:" >&2; tail -5 "$work/err" >&2; exit 1; }
}

books() { # the company file's books add up, or the benchmark stops with each broken rule
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" check "$1" >"$work/check" 2>&1 \
    || { echo "the books of $1 do not add up:" >&2; head -20 "$work/check" >&2; exit 1; }
}

# The best of the time kept and the time since start, to the millisecond.
fastest() { # time kept (or ""), start ($EPOCHREALTIME)
  awk -v f="$1" -v a="$2" -v b="$EPOCHREALTIME" 'BEGIN { t = b - a; printf "%.3f", (f == "" || t < f) ? t : f }'
}

# The run's best time as a multiple of a floor's.
times_of() { # floor
  awk -v w="$wall" -v f="$1" 'BEGIN { if (f < 0.001) f = 0.001; printf "%.1f", w / f }'
}

# A floor wrote the same invoices and lines as the run, or it measured something else.
wrote_the_run() { # company file, which floor
  [ "$(sqlite3 "$1" "SELECT count(*) FROM txn WHERE ref_number + 0 >= 100001; SELECT count(*) FROM txn_line l JOIN txn t ON t.id = l.txn WHERE t.ref_number + 0 >= 100001")" \
    = "$(printf '%s\n%s' "$count" "$rows")" ] || { echo "$2 did not write $count invoices of $rows lines" >&2; exit 1; }
}

seconds() { # "h:mm:ss" or "m:ss.ss" to seconds
  awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'
}

# The known names: 500 customers and 50 items go in first; the timed file uses twice as many.
invoices 1 500 500 50 >"$work/known.csv"
printf '%-8s %9s %9s %9s %10s %10s %8s %9s %8s %9s %8s  %s\n' rows import "user CPU" rows/s "peak MiB" floor ratio "file" "x file" \
  "pass" "x pass" "imported / invoices saved"
for rows in $sizes; do
  count=$((rows / 4))
  rm -rf "$work/company.db"* "$work/logs" "$work/floor.db"
  mkdir "$work/logs"
  invoices 100001 "$count" 1000 100 >"$work/invoices.csv"
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" new "$work/company.db"
  run "$work/known.csv" "$work/known.time"
  books "$work/company.db"
  cp "$work/company.db" "$work/started.db" # closed: its journal is in the file
  rm -f "$work/rows.db"
  file_rows_sql "$work/invoices.csv" | sqlite3 "$work/rows.db" >/dev/null
  file_write_sql "$work/rows.db" >"$work/file.sql"
  # Round by round the run, then each floor, so that what slows the machine for a while slows all
  # three alike. The floors are timed to the millisecond: a floor of a few hundredths of a second
  # is too short for the 10 ms ticks of /usr/bin/time.
  wall= floor= file= pass=
  for round in $(seq "$tries"); do
    if [ "$round" -le "$best" ]; then
      rm -f "$work/company.db"* "$work"/logs/*
      cp "$work/started.db" "$work/company.db"
      run "$work/invoices.csv" "$work/import.time" "${wrap[@]}"
      books "$work/company.db"
      took=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/import.time" | seconds)
      if [ -z "$wall" ] || awk -v t="$took" -v w="$wall" 'BEGIN { exit !(t < w) }'; then
        wall=$took
        cp "$work/import.time" "$work/best.time"
      fi
    fi
    rm -f "$work/floor.db"*
    start=$EPOCHREALTIME
    sqlite3 "$work/floor.db" ".mode csv" ".import $work/invoices.csv invoices"
    floor=$(fastest "$floor" "$start")
    rm -f "$work/file.db"*
    cp "$work/started.db" "$work/file.db"
    start=$EPOCHREALTIME
    sqlite3 "$work/file.db" <"$work/file.sql" >/dev/null
    file=$(fastest "$file" "$start")
    rm -f "$work/pass.db"*
    cp "$work/started.db" "$work/pass.db"
    took=$("$writefloor" "$work/pass.db" "$work/rows.db")
    pass=$(awk -v p="$pass" -v t="$took" 'BEGIN { printf "%.3f", (p == "" || t < p) ? t : p }')
  done
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/best.time")
  user=$(sed -n 's/.*User time (seconds): //p' "$work/best.time")
  logged=$(cat "$work"/logs/HVN\ Log\ -\ *.txt | grep -c $'\tImported\t' || true)
  saved=$(env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" show "$work/company.db" Invoice | cut -d, -f4 | sort -u | awk '$1 + 0 >= 100001' | wc -l)
  wrote_the_run "$work/file.db" "the file's floor"
  wrote_the_run "$work/pass.db" "the pass's floor"
  ratio=$(times_of "$floor") byfile=$(times_of "$file") bypass=$(times_of "$pass")
  printf '%-8s %8ss %8ss %9.0f %10d %9ss %8s %8ss %8s %8ss %8s  %s / %s\n' "$rows" "$wall" "$user" "$(awk -v r="$rows" -v s="$wall" 'BEGIN { print (s > 0 ? r / s : 0) }')" \
    "$((peak / 1024))" "$floor" "$ratio" "$file" "$byfile" "$pass" "$bypass" "$logged rows" "$saved"
  if [ -n "$keep" ] && [ "$rows" = 20000 ]; then
    mkdir -p "$keep"
    rm -f "$keep"/company.db "$keep"/batch.log
    sqlite3 "$work/company.db" ".backup '$keep/company.db'"
    cat "$work"/logs/HVN\ Log\ -\ *.txt >"$keep/batch.log"
  fi
done
echo "validation on$([ "$skip" = 1 ] && echo ", skip on"); 500 customers and 50 items known before each run$([ "$best" -gt 1 ] && echo "; the best of $best runs, the floors of $tries")"
