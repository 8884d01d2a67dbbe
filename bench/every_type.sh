#!/usr/bin/env bash
# Times hidden batch imports of each import type at two sizes with validation on, and prints for
# each type the time and user CPU time at both sizes, the growth from the smaller to the larger,
# and the cost per row at the larger size beside the invoice's.
#   bench/every_type.sh [build folder] [--rows "SMALL LARGE"] [--types "T ..."] [--repeat K] [--keep DIR] [--wrap CMD]
#                       [--count]
# --rows    the two row counts (multiples of four); default "2500 10000".
# --types   the types to time (names below); default all. The invoice is always timed first.
# --repeat  times each import K times on a fresh copy of its company file and keeps the best
#           wall time and the best user CPU time; default 1. Each round times the invoice's
#           larger run too, so each type is set against an invoice timed beside it.
# --keep    writes into DIR/TYPE what the smaller run left: the company file's listings of the
#           kinds the type writes and the batch log without its time stamps, so two builds'
#           results can be compared with diff -r.
# --wrap    a command the timed runs are started under (a profiler), e.g. --wrap "perf record -g --".
# --count   counts the instructions each run executes (valgrind's callgrind, from apt-get when
#           missing) instead of timing it: a figure a busy machine does not move, of the work
#           done in the program, not in the kernel or waiting for the disk. Runs once each.
# A type whose writer depends on what is on file (payments, price levels) first gets as many
# invoices, bills or items as it has rows, so the history it searches grows with the run.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=build
sizes="2500 10000"
types="invoice bill customer item pricelevel deposit journal payment payment-auto billpayment billpayment-payee"
repeat=1
keep=
wrap=()
count=0
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) sizes=$2; shift ;;
    --types) types="invoice ${2//invoice/}"; shift ;;
    --repeat) repeat=$2; shift ;;
    --keep) keep=$(realpath -m "$2"); shift ;;
    --wrap) read -r -a wrap <<<"$2"; shift ;;
    --count) count=1 ;;
    *) build=$1 ;;
  esac
  shift
done
read -r small large <<<"$sizes"
. bench/common.sh
bench_setup "$build"
if [ "$count" = 1 ]; then
  if ! command -v valgrind >/dev/null; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends valgrind
  fi
  repeat=1
  wrap=(valgrind --tool=callgrind "--callgrind-out-file=$work/callgrind.out")
fi

map() { # file, then "Field=Column" pairs
  local file=$1
  shift
  printf '[HVN 4.0 Map]\r\n' >"$file"
  for pair in "$@"; do printf '%s,%s\r\n' "${pair%%=*}" "${pair#*=}" >>"$file"; done
}
map "$work/invoice.map" RefNumber=RefNumber Customer=Customer "Transaction Date=Transaction Date" Item=Item \
  Description=Description Quantity=Quantity Price=Price
map "$work/bill.map" Vendor=Vendor "Transaction Date=Transaction Date" RefNumber=RefNumber \
  "Expenses Account=Account" "Expenses Amount=Amount" "Expenses Memo=Memo"
map "$work/customer.map" "Customer Name=Name" "Company Name=Company" Phone=Phone "BillTo City=City"
map "$work/vendor.map" "Vendor Name=Name" "Company Name=Company"
map "$work/item.map" "Item Name=Name" "Item Type=Type" "Account/Income Account=Account" "Price or %=Price" \
  "Sales Description=Description"
map "$work/pricelevel.map" Name=Name Type=Type Item=Item "Custom Price=Price" "Adjust Relative To=Base"
map "$work/deposit.map" RefNumber=RefNumber "Deposit to Account=To" "Transaction Date=Transaction Date" \
  "Received From=From" "From Account=Account" Amount=Amount
map "$work/journal.map" RefNumber=RefNumber "Transaction Date=Transaction Date" Account=Account \
  Debit=Debit Credit=Credit Memo=Memo
map "$work/payment.map" Customer=Customer "Check Number=Check" "Transaction Date=Transaction Date" \
  "Apply to Invoice (blank auto-applies)=Invoice" Amount=Amount
map "$work/billpayment.map" Payee=Payee "Transaction Date=Transaction Date" "Apply to Bill RefNumber=Bill" \
  "Payment Method=Method" "Bank Account=Bank" RefNumber=RefNumber Amount=Amount

# invoices(first number, count, customers, items, lines per invoice)
invoices() {
  awk -v first="$1" -v n="$2" -v customers="$3" -v items="$4" -v lines="$5" 'BEGIN {
    print "RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price"
    for (i = 0; i < n; i++) {
      ref = first + i; cust = sprintf("Customer %04d", i % customers + 1)
      date = sprintf("%02d/%02d/2026", i % 12 + 1, i % 28 + 1)
      for (l = 0; l < lines; l++) {
        item = sprintf("Item %03d", (i * lines + l) % items + 1)
        printf "%d,%s,%s,%s,Line %d of %d,%d,%d.%02d\n", ref, cust, date, item, l + 1, ref, l + 1, 5 + (i + l) % 50, (i * 7 + l) % 100
      }
    }
  }'
}
# The amount of bill i, as its payment gives it: a vendor's bills owe different amounts, or
# (same_amount) every bill of a vendor owes the same, so each payment by payee has all of the
# vendor's unpaid bills to choose from.
bill_amount='sprintf("%d.%02d", same_amount ? 5 + i % 100 : 5 + i % 997, (i * 7) % 100)'
bills() { # count, vendors, same_amount: one expense line each
  awk -v n="$1" -v vendors="$2" -v same_amount="$3" 'BEGIN {
    print "Vendor,Transaction Date,RefNumber,Account,Amount,Memo"
    for (i = 0; i < n; i++)
      printf "Vendor %03d,%02d/%02d/2026,B%d,Cost of Goods Sold,%s,Bill %d\n", i % vendors + 1, i % 12 + 1, i % 28 + 1, 200001 + i, '"$bill_amount"', i
  }'
}

# Writes, for a type and a row count, the setup runs into $work/setup.list ("TYPE CSV MAP" lines,
# run in order) and the timed file into $work/rows.csv with its map and import type.
prepare() {
  local type=$1 rows=$2
  : >"$work/setup.list"
  setup() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$work/setup.list"; }
  case "$type" in
    invoice)
      invoices 1 500 500 50 4 >"$work/known.csv"
      setup Invoice "$work/known.csv" "$work/invoice.map"
      invoices 100001 $((rows / 4)) 1000 100 4 >"$work/rows.csv"
      txn=Invoice; rowmap=$work/invoice.map ;;
    bill)
      awk -v n=100 'BEGIN { print "Name,Company"; for (i = 1; i <= n; i++) printf "Vendor %03d,Vendor Company %d\n", i, i }' >"$work/vendors.csv"
      setup "Vendor List" "$work/vendors.csv" "$work/vendor.map"
      awk -v n="$rows" 'BEGIN {
        print "Vendor,Transaction Date,RefNumber,Account,Amount,Memo"
        for (i = 0; i < n / 2; i++)
          for (l = 0; l < 2; l++)
            printf "Vendor %03d,%02d/%02d/2026,B%d,Cost of Goods Sold,%d.%02d,Line %d\n", i % 100 + 1, i % 12 + 1, i % 28 + 1, 200001 + i, 5 + (i + l) % 50, (i * 7 + l) % 100, l + 1
      }' >"$work/rows.csv"
      txn=Bill; rowmap=$work/bill.map ;;
    customer)
      awk -v n="$rows" 'BEGIN { print "Name,Company,Phone,City"; for (i = 1; i <= n; i++) printf "Client %06d,Company %d,555-%04d,Town %d\n", i, i, i % 10000, i % 97 }' >"$work/rows.csv"
      txn="Customer List"; rowmap=$work/customer.map ;;
    item)
      awk -v n="$rows" 'BEGIN { print "Name,Type,Account,Price,Description"; for (i = 1; i <= n; i++) printf "Part %06d,Service,Sales,%d.%02d,Service %d\n", i, 5 + i % 50, i % 100, i }' >"$work/rows.csv"
      txn="Item List"; rowmap=$work/item.map ;;
    pricelevel)
      # Four per-item levels, each of a quarter of the rows, over as many items; a row in ten
      # names an item its level has already, so its price is replaced.
      awk -v n=$((rows / 4)) 'BEGIN { print "Name,Type,Account,Price,Description"; for (i = 1; i <= n; i++) printf "Part %06d,Service,Sales,%d.%02d,Service %d\n", i, 5 + i % 50, i % 100, i }' >"$work/items.csv"
      setup "Item List" "$work/items.csv" "$work/item.map"
      awk -v n="$rows" 'BEGIN {
        print "Name,Type,Item,Price,Base"; per = n / 4
        for (i = 0; i < n; i++) {
          k = i % per; item = (k % 10 == 9) ? k - 5 : k
          base = (i % 3 == 0) ? "StandardPrice" : ""
          printf "Level %d,PerItem,%s,%d.%02d,%s\n", int(i / per) + 1, sprintf("part %06d", item + 1), 1 + i % 40, i % 100, base
        }
      }' >"$work/rows.csv"
      txn="Price Level List"; rowmap=$work/pricelevel.map ;;
    deposit)
      awk -v n="$rows" 'BEGIN {
        print "RefNumber,To,Transaction Date,From,Account,Amount"
        for (i = 0; i < n / 2; i++)
          for (l = 0; l < 2; l++)
            printf "D%d,Checking,%02d/%02d/2026,Customer %04d,Sales,%d.%02d\n", i + 1, i % 12 + 1, i % 28 + 1, i % 500 + 1, 5 + (i + l) % 50, (i * 7 + l) % 100
      }' >"$work/rows.csv"
      invoices 1 500 500 50 1 >"$work/known.csv"
      setup Invoice "$work/known.csv" "$work/invoice.map"
      txn=Deposit; rowmap=$work/deposit.map ;;
    journal)
      awk -v n="$rows" 'BEGIN {
        print "RefNumber,Transaction Date,Account,Debit,Credit,Memo"
        for (i = 0; i < n / 2; i++) {
          amount = sprintf("%d.%02d", 5 + i % 50, (i * 7) % 100)
          printf "J%d,%02d/%02d/2026,Checking,%s,,Entry %d\n", i + 1, i % 12 + 1, i % 28 + 1, amount, i
          printf "J%d,%02d/%02d/2026,Sales,,%s,Entry %d\n", i + 1, i % 12 + 1, i % 28 + 1, amount, i
        }
      }' >"$work/rows.csv"
      txn="Journal Entry"; rowmap=$work/journal.map ;;
    payment | payment-auto)
      # As many one-line invoices as rows, for 100 customers; each row pays one in full, named
      # by its reference or (auto) left to the oldest open invoices of its customer.
      invoices 1 "$rows" 100 50 1 >"$work/known.csv"
      setup Invoice "$work/known.csv" "$work/invoice.map"
      awk -v n="$rows" -v auto=$([ "$type" = payment-auto ] && echo 1 || echo 0) 'BEGIN {
        print "Customer,Check,Transaction Date,Invoice,Amount"
        for (i = 0; i < n; i++)
          printf "Customer %04d,C%d,12/31/2026,%s,%d.%02d\n", i % 100 + 1, 300001 + i, auto ? "" : i + 1, 5 + i % 50, (i * 7) % 100
      }' >"$work/rows.csv"
      txn="Receive Payment"; rowmap=$work/payment.map ;;
    billpayment | billpayment-payee)
      # As many bills as rows, for 100 vendors; each row pays one, by its reference or (payee)
      # as the vendor's first unpaid bill owing the row's amount, which all of them owe.
      local payee=$([ "$type" = billpayment-payee ] && echo 1 || echo 0)
      awk -v n=100 'BEGIN { print "Name,Company"; for (i = 1; i <= n; i++) printf "Vendor %03d,Vendor Company %d\n", i, i }' >"$work/vendors.csv"
      setup "Vendor List" "$work/vendors.csv" "$work/vendor.map"
      bills "$rows" 100 "$payee" >"$work/bills.csv"
      setup Bill "$work/bills.csv" "$work/bill.map"
      awk -v n="$rows" -v payee="$payee" -v same_amount="$payee" 'BEGIN {
        print "Payee,Transaction Date,Bill,Method,Bank,RefNumber,Amount"
        for (i = 0; i < n; i++)
          printf "Vendor %03d,12/31/2026,%s,Check,Checking,%d,%s\n", i % 100 + 1, payee ? "" : "B" (200001 + i), 400001 + i, '"$bill_amount"'
      }' >"$work/rows.csv"
      txn="Bill Payment"; rowmap=$work/billpayment.map ;;
    *) echo "unknown type: $type" >&2; exit 2 ;;
  esac
}

# The kinds each type's listing compares.
kinds_of() {
  case "$1" in
    invoice) echo "Invoice Customer Item" ;;
    bill) echo "Bill Vendor" ;;
    customer) echo "Customer" ;;
    item) echo "Item" ;;
    pricelevel) echo "PriceLevel" ;;
    deposit) echo "Deposit" ;;
    journal) echo "JournalEntry Account" ;;
    payment | payment-auto) echo "ReceivePayment Invoice" ;;
    billpayment | billpayment-payee) echo "BillPayment Bill" ;;
  esac
}

hidden() { # company file, import type, csv, map, logs folder, timing file (or "")
  local timer=()
  [ -n "$6" ] && timer=(/usr/bin/time -v -o "$6" "${wrap[@]}")
  env -i PATH=/usr/bin:/bin HOME="$work/home" "${timer[@]}" "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$3" /DELIMITER=Comma \
    "/MAP_FILE=$4" "/TXN_TYPE=$2" "/QB_COMPANY_PATH=$1" "/LOG_FILE=$5" >"$work/out" 2>"$work/err" \
    || [ $? = 2 ] || { echo "$2 run failed:" >&2; tail -5 "$work/err" >&2; exit 1; }
}

seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'; }

# make_case DIR TYPE ROWS: the company file a timed run starts from (DIR/base.db, the setup
# runs done) and what it imports (DIR/rows.csv, DIR/run: its import type and map).
make_case() {
  local dir=$1 type=$2 rows=$3
  rm -rf "$dir"
  mkdir -p "$dir/logs"
  prepare "$type" "$rows"
  mv "$work/rows.csv" "$dir/rows.csv"
  printf '%s\t%s\n' "$txn" "$rowmap" >"$dir/run"
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" new "$dir/base.db" >/dev/null
  while IFS=$'\t' read -r stype scsv smap; do
    hidden "$dir/base.db" "$stype" "$scsv" "$smap" "$dir/logs" ""
  done <"$work/setup.list"
  sqlite3 "$dir/base.db" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null
  echo "" >"$dir/best"
}

# run_case DIR: one timed import on a fresh copy of DIR's company file; keeps in DIR/best the
# best wall time and the best user CPU time so far, and leaves the run's file and log in DIR.
run_case() {
  local dir=$1 rtxn rmap w u
  IFS=$'\t' read -r rtxn rmap <"$dir/run"
  rm -rf "$dir/company.db"* "$dir/logs"
  mkdir -p "$dir/logs"
  cp "$dir/base.db" "$dir/company.db"
  hidden "$dir/company.db" "$rtxn" "$dir/rows.csv" "$rmap" "$dir/logs" "$work/import.time"
  w=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/import.time" | seconds)
  u=$(sed -n 's/.*User time (seconds): //p' "$work/import.time")
  if [ "$count" = 1 ]; then # millions of instructions in the place of both times
    w=$(awk '/^summary:/ { printf "%.2f", $2 / 1e6 }' "$work/callgrind.out")
    u=$w
  fi
  read -r bw bu <"$dir/best" || true
  awk -v a="$bw" -v b="$w" -v c="$bu" -v d="$u" 'BEGIN {
    printf "%.2f %.2f\n", (a == "" || b < a) ? b : a, (c == "" || d < c) ? d : c }' >"$dir/best"
}

best() { read -r wall user <"$1/best"; imported=$(cat "$1"/logs/HVN\ Log\ -\ *.txt | grep -c $'\tImported' || true); }

keep_result() { # DIR TYPE
  [ -n "$keep" ] || return 0
  local dir=$keep/$2
  rm -rf "$dir"
  mkdir -p "$dir"
  for kind in $(kinds_of "$2"); do
    env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" show "$1/company.db" "$kind" >"$dir/$kind.csv"
  done
  cat "$1"/logs/HVN\ Log\ -\ *.txt | cut -f2- >"$dir/batch-log-without-stamps.txt"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
per_row() { awk -v t="$1" -v r="$2" 'BEGIN { printf "%.0f", t / r * 1e6 }'; }
if [ "$count" = 1 ]; then
  printf '%-18s %10s %10s %6s %10s %6s  %s\n' "" "Minstr" "Minstr" "" "instr/row" "x inv" ""
  printf '%-18s %10s %10s %6s %10s %6s  %s\n' type "$small" "$large" growth "" "" "rows imported"
else
  printf '%-18s %8s %8s %6s %8s %8s %6s %7s %6s %7s %6s  %s\n' "" "time" "time" "" "user" "user" "" "us/row" "x inv" "us/row" "x inv" ""
  printf '%-18s %8s %8s %6s %8s %8s %6s %7s %6s %7s %6s  %s\n' type "$small" "$large" growth "$small" "$large" growth \
    time time user user "rows imported"
fi
# The invoice's larger run is timed again in each round of every type, beside that type's runs,
# so a type's cost per row is set against the invoice's under the same load of the machine.
make_case "$work/invoice-large" invoice "$large"
for type in $types; do
  make_case "$work/small" "$type" "$small"
  [ "$type" = invoice ] || make_case "$work/large" "$type" "$large"
  [ "$type" = invoice ] && ln -sfn "$work/invoice-large" "$work/large"
  # Counted instructions do not move with the machine's load: the invoice's are counted once.
  [ "$count" = 1 ] || echo "" >"$work/invoice-large/best"
  for ((try = 1; try <= repeat; try++)); do
    [ "$count" = 1 ] && [ -n "$(cat "$work/invoice-large/best")" ] || run_case "$work/invoice-large"
    run_case "$work/small"
    [ "$type" = invoice ] || run_case "$work/large"
  done
  keep_result "$work/small" "$type"
  best "$work/invoice-large"
  invoice_us=$(per_row "$wall" "$large") invoice_user_us=$(per_row "$user" "$large")
  best "$work/small"
  w1=$wall u1=$user i1=$imported
  best "$work/large"
  w2=$wall u2=$user i2=$imported
  rm -rf "$work/large"
  us=$(per_row "$w2" "$large") user_us=$(per_row "$u2" "$large")
  if [ "$count" = 1 ]; then
    printf '%-18s %10s %10s %5sx %10s %5sx  %s / %s\n' "$type" "$w1" "$w2" "$(ratio "$w2" "$w1")" "$us" \
      "$(ratio "$us" "$invoice_us")" "$i1" "$i2"
    continue
  fi
  printf '%-18s %7ss %7ss %5sx %7ss %7ss %5sx %7s %5sx %7s %5sx  %s / %s\n' "$type" "$w1" "$w2" "$(ratio "$w2" "$w1")" \
    "$u1" "$u2" "$(ratio "$u2" "$u1")" "$us" "$(ratio "$us" "$invoice_us")" "$user_us" "$(ratio "$user_us" "$invoice_user_us")" \
    "$i1" "$i2"
done
if [ "$count" = 1 ]; then
  echo "rows: $small and $large, validation on; millions of instructions at each size; growth is the larger run's"
  echo "over the smaller's for $((large / small))x rows; instructions per row and x invoice (over the invoice's) at the larger size"
  exit 0
fi
echo "rows: $small and $large, validation on, best of $repeat; wall time and user CPU time at each size; growth is"
echo "the larger run's over the smaller's for $((large / small))x rows; us/row and x invoice (the cost per row over the"
echo "invoice's, timed in the same rounds) at the larger size, by wall time and by user CPU time"
