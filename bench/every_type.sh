#!/usr/bin/env bash
# Times hidden batch imports of every import type at two sizes with validation on, and prints for
# each type the time and user CPU time at both sizes, the growth from the smaller to the larger,
# and the cost per row at the larger size beside the invoice's.
#   bench/every_type.sh [build folder] [--rows "SMALL LARGE"] [--types "T ..."] [--repeat K] [--keep DIR] [--wrap CMD]
#                       [--count [--jobs N]] [--in-date-order]
# --rows    the two row counts (multiples of four); default "2500 10000".
# --types   the types to time (names below); default all. The invoice is always timed first.
# --repeat  times each import K times on a fresh copy of its company file and keeps the best
#           wall time and the best user CPU time; default 1. Each round times the invoice's
#           larger run too, so each type is set against an invoice timed beside it.
# --keep    writes into DIR/TYPE what the smaller run left: the company file's listings of the
#           kinds the type writes or changes and the batch log without its time stamps, so two
#           builds' results can be compared with diff -r.
# --wrap    a command the timed runs are started under (a profiler), e.g. --wrap "perf record -g --".
# --count   counts the instructions each run executes (valgrind's callgrind, from apt-get when
#           missing) instead of timing it: a figure a busy machine does not move, of the work
#           done in the program, not in the kernel or waiting for the disk. Runs once each.
# --jobs    with --count, counts N types at once, each in a folder of its own; default 1.
# --in-date-order  the rows' dates rise with the rows (by default they cycle through the year, so
#           most transactions are dated before others of their items and re-cost them).
# Every run must log each of its rows imported and leave books that add up (companyfile check),
# or the script stops naming the type. Each type's file first gets the records its rows name; a
# type whose writer looks up what is on file (payments, item receipts, invoices of sales orders)
# gets as many invoices, bills or orders as it has rows, so the history it searches grows with
# the run.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=build
sizes="2500 10000"
types="invoice invoice-oneline bill customer item pricelevel deposit journal payment payment-auto payment-onecustomer
  payment-charge billpayment billpayment-anycase billpayment-payee billpayment-onevendor
  invoice-creditmemo invoice-salesorder estimate salesorder salesreceipt creditmemo statementcharge
  check check-employee cardcharge cardcredit vendorcredit purchaseorder purchaseorder-bill itemreceipt
  itemreceipt-bill timetracking inventoryadjustment bankstatement
  account class employee othername vendor assembly group fixedasset"
repeat=1
keep=
wrap=()
count=0
jobs=1
dated=0
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) sizes=$2; shift ;;
    --types) types=invoice; for t in $2; do [ "$t" = invoice ] || types+=" $t"; done; shift ;;
    --repeat) repeat=$2; shift ;;
    --keep) keep=$(realpath -m "$2"); shift ;;
    --wrap) read -r -a wrap <<<"$2"; shift ;;
    --count) count=1 ;;
    --jobs) jobs=$2; shift ;;
    --in-date-order) dated=1 ;;
    *) build=$1 ;;
  esac
  shift
done
read -r small large <<<"$sizes"
for n in $small $large; do
  [ $((n % 4)) = 0 ] && [ "$n" -gt 0 ] || { echo "--rows: $n is not a positive multiple of four" >&2; exit 2; }
done
. bench/common.sh
bench_setup "$build"
if [ "$count" = 1 ]; then
  if ! command -v valgrind >/dev/null; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends valgrind
  fi
  repeat=1
fi
[ "$count" = 1 ] || jobs=1
# Scratch files of the type being measured (each job of --jobs has its own).
scratch=$work

map() { # file, then "Field=Column" pairs ("Field" alone: the column of that name)
  local file=$1
  shift
  printf '[HVN 4.0 Map]\r\n' >"$file"
  for pair in "$@"; do printf '%s,%s\r\n' "${pair%%=*}" "${pair#*=}" >>"$file"; done
}
idmap() { # CSV: the map of each of its columns to the field of the same name, beside it
  local cols
  IFS=, read -r -a cols <"$1"
  map "$1.map" "${cols[@]}"
  echo "$1.map"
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
# The checks and card charges or credits (one file for the four), and the vendor credits.
map "$work/check.map" RefNumber "Bank Account" Payee "Transaction Date" "Expenses Account" "Expenses Amount" \
  "Expenses Memo"
map "$work/card.map" RefNumber "Credit Card Account" Payee "Transaction Date" "Expenses Account" "Expenses Amount" \
  "Expenses Memo"
map "$work/vendorcredit.map" RefNumber Vendor=Payee "Transaction Date" "Expenses Account" "Expenses Amount" \
  "Expenses Memo"
# Purchase orders, alone or with the bill each makes.
map "$work/purchaseorder.map" "PO Number" Vendor "Transaction Date" Item Quantity Description Rate
map "$work/purchaseorder-bill.map" "PO Number" Vendor "Transaction Date" Item Quantity Description Rate \
  "Bill RefNumber"

# rows_of HEADER ROWS LINES STATEMENT: a CSV of ROWS rows in transactions of LINES rows each;
# STATEMENT (awk) prints one row from t (the transaction, from 0), l (its line), d (its date)
# and amt (an amount of the line).
rows_of() {
  awk -v header="$1" -v n="$2" -v lines="$3" -v dated="$dated" 'BEGIN {
    print header
    for (t = 0; t < n / lines; t++)
      for (l = 0; l < lines; l++) {
        if (dated) { x = 12 * t / (n / lines); m = int(x); d = sprintf("%02d/%02d/2026", m + 1, int((x - m) * 28) + 1) }
        else d = sprintf("%02d/%02d/2026", t % 12 + 1, t % 28 + 1)
        amt = sprintf("%d.%02d", 5 + (t + l) % 50, (t * 7 + l) % 100)
        '"$4"'
      }
  }'
}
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
# Orders of four lines of the stocked parts from 100 vendors; row count; the orders' bills are
# numbered as the orders, and an item receipt of order t receives it whole at its rates.
orders() {
  rows_of "PO Number,Vendor,Transaction Date,Item,Quantity,Description,Rate,Bill RefNumber" "$1" 4 \
    'printf "P%d,Vendor %03d,%s,Part %03d,%d,Line %d,%s,B%d\n", t + 1, t % 100 + 1, d, (t * 4 + l) % 50 + 1, l + 1, l + 1, amt, t + 1'
}
services() { # count: service items booked to Sales
  rows_of "Name,Type,Account,Price,Description" "$1" 1 \
    'printf "Part %06d,Service,Sales,%d.%02d,Service %d\n", t + 1, 5 + (t + 1) % 50, (t + 1) % 100, t + 1'
}
# Checks, card charges and credits, vendor credits: two expense lines each, for 100 payees of
# the format given ("Vendor %03d").
payees() { # row count, payee format
  rows_of "RefNumber,Bank Account,Credit Card Account,Payee,Transaction Date,Expenses Account,Expenses Amount,Expenses Memo" "$1" 2 \
    'printf "K%d,Checking,Visa,'"$2"',%s,%s,%s,Line %d\n", t + 1, t % 100 + 1, d, l ? "Office Supplies" : "Cost of Goods Sold", amt, l + 1'
}

# Writes, for a type and a row count, the setup runs into $scratch/setup.list ("TYPE CSV MAP
# SWITCHES" lines, run in order) and the timed file into $scratch/rows.csv with its map, import
# type and switches.
prepare() {
  local type=$1 rows=$2
  : >"$scratch/setup.list"
  setup() { # import type, csv (its own columns' map unless one is given), map, switches
    printf '%s\t%s\t%s\t%s\n' "$1" "$2" "${3:-$(idmap "$2")}" "${4:-}" >>"$scratch/setup.list"
  }
  # The records of a kind that the types below name: 100 vendors, 100 employees, 50 stocked parts,
  # a card account and the accounts their lines book to.
  vendors() {
    rows_of "Name,Company" 100 1 'printf "Vendor %03d,Vendor Company %d\n", t + 1, t + 1' >"$scratch/vendors.csv"
    setup "Vendor List" "$scratch/vendors.csv" "$work/vendor.map"
  }
  employees() {
    rows_of "First Name,Last Name,Phone" 100 1 'printf "Staff,Member %03d,555-%04d\n", t + 1, t' >"$scratch/employees.csv"
    setup "Employee List" "$scratch/employees.csv"
  }
  parts() {
    rows_of "Item Name,Item Type,Account/Income Account,Expense/COGS Account,Asset Account,Cost,Price or %" 50 1 \
      'printf "Part %03d,Inventory Part,Sales,Cost of Goods Sold,Inventory Asset,%s,%d\n", t + 1, amt, 20 + t' >"$scratch/parts.csv"
    setup "Item List" "$scratch/parts.csv"
  }
  accounts() {
    printf 'Account Name,Account Type\nVisa,Credit Card\nOffice Supplies,Expense\nVehicles,Fixed Asset\n' >"$scratch/accounts.csv"
    setup "Account List" "$scratch/accounts.csv"
  }
  rowmap= switches=
  case "$type" in
    invoice | invoice-oneline)
      invoices 1 500 500 50 4 >"$scratch/known.csv"
      setup Invoice "$scratch/known.csv" "$work/invoice.map"
      if [ "$type" = invoice ]; then
        invoices 100001 $((rows / 4)) 1000 100 4 >"$scratch/rows.csv"
      else
        # An invoice of one line for each row, to customers on file: a transaction a row, as a
        # payment row is.
        invoices 100001 "$rows" 500 100 1 >"$scratch/rows.csv"
      fi
      txn=Invoice; rowmap=$work/invoice.map ;;
    estimate | salesorder | salesreceipt | creditmemo)
      invoices 100001 $((rows / 4)) 1000 100 4 >"$scratch/rows.csv"
      rowmap=$work/invoice.map
      case "$type" in
        estimate) txn=Estimate ;;
        salesorder) txn="Sales Order" ;;
        salesreceipt) txn="Sales Receipt" ;;
        creditmemo) txn="Credit Memo" ;;
      esac ;;
    invoice-creditmemo)
      # Three invoice lines and a credit memo line under each reference.
      rows_of "Transaction Type (I/C),RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price" "$rows" 4 \
        'printf "%s,M%d,Customer %04d,%s,Item %03d,Line %d,%d,%s\n", l < 3 ? "I" : "C", t + 1, t % 1000 + 1, d, (t * 4 + l) % 100 + 1, l + 1, l + 1, amt' >"$scratch/rows.csv"
      txn="Invoice Credit Memo"; switches=/INVOICECREDITMEMO ;;
    invoice-salesorder)
      # As many four-line sales orders as invoices, each invoiced whole by one.
      invoices 1 $((rows / 4)) 1000 100 4 >"$scratch/orders.csv"
      setup "Sales Order" "$scratch/orders.csv" "$work/invoice.map"
      rows_of "RefNumber,Customer,Transaction Date,SO RefNumber,Item,Quantity,Price" "$rows" 4 \
        'printf "%d,Customer %04d,%s,%d,Item %03d,%d,%s\n", 100001 + t, t % 1000 + 1, d, t + 1, (t * 4 + l) % 100 + 1, l + 1, amt' >"$scratch/rows.csv"
      txn="Invoice Link Sales Order"; switches=/INVOICESO=1 ;;
    statementcharge)
      rows_of "Customer,Transaction Date,RefNumber,Item,Description,Quantity,Price" "$rows" 1 \
        'printf "Customer %04d,%s,SC%d,Item %03d,Charge %d,1,%s\n", t % 1000 + 1, d, t + 1, t % 100 + 1, t, amt' >"$scratch/rows.csv"
      txn="Statement Charge" ;;
    bill)
      vendors
      rows_of "Vendor,Transaction Date,RefNumber,Account,Amount,Memo" "$rows" 2 \
        'printf "Vendor %03d,%s,B%d,Cost of Goods Sold,%s,Line %d\n", t % 100 + 1, d, 200001 + t, amt, l + 1' >"$scratch/rows.csv"
      txn=Bill; rowmap=$work/bill.map ;;
    check | cardcharge | cardcredit | vendorcredit)
      vendors
      accounts
      payees "$rows" "Vendor %03d" >"$scratch/rows.csv"
      case "$type" in
        check) txn=Check; rowmap=$work/check.map ;;
        cardcharge) txn="Credit Card Charge"; rowmap=$work/card.map ;;
        cardcredit) txn="Credit Card Credit"; rowmap=$work/card.map ;;
        vendorcredit) txn="Vendor Credit"; rowmap=$work/vendorcredit.map ;;
      esac ;;
    check-employee)
      employees
      accounts
      payees "$rows" "Staff Member %03d" >"$scratch/rows.csv"
      txn="Check (Employee)"; rowmap=$work/check.map; switches=/EMPLCHECK=1 ;;
    purchaseorder | purchaseorder-bill)
      vendors
      parts
      orders "$rows" >"$scratch/rows.csv"
      txn="Purchase Order"; rowmap=$work/$type.map
      [ "$type" = purchaseorder ] || { txn="Purchase Order with Bill"; switches=/POBILL=1; } ;;
    itemreceipt | itemreceipt-bill)
      # As many four-line orders as receipts, each received whole by one.
      vendors
      parts
      orders "$rows" >"$scratch/orders.csv"
      setup "Purchase Order" "$scratch/orders.csv" "$work/purchaseorder.map"
      rows_of "RefNumber,Vendor,Transaction Date,Items Item,Items Qty,Items Cost,Receive Against PO #" "$rows" 4 \
        'printf "R%d,Vendor %03d,%s,Part %03d,%d,%s,P%d\n", t + 1, t % 100 + 1, d, (t * 4 + l) % 50 + 1, l + 1, amt, t + 1' >"$scratch/rows.csv"
      txn="Item Receipt"
      [ "$type" = itemreceipt ] || txn="Item Receipt w/Bill" ;;
    customer)
      rows_of "Name,Company,Phone,City" "$rows" 1 \
        'printf "Client %06d,Company %d,555-%04d,Town %d\n", t + 1, t + 1, (t + 1) % 10000, (t + 1) % 97' >"$scratch/rows.csv"
      txn="Customer List"; rowmap=$work/customer.map ;;
    item)
      services "$rows" >"$scratch/rows.csv"
      txn="Item List"; rowmap=$work/item.map ;;
    pricelevel)
      # Four per-item levels, each of a quarter of the rows, over as many items; a row in ten
      # names an item its level has already, so its price is replaced.
      services $((rows / 4)) >"$scratch/items.csv"
      setup "Item List" "$scratch/items.csv" "$work/item.map"
      awk -v n="$rows" 'BEGIN {
        print "Name,Type,Item,Price,Base"; per = n / 4
        for (i = 0; i < n; i++) {
          k = i % per; item = (k % 10 == 9) ? k - 5 : k
          base = (i % 3 == 0) ? "StandardPrice" : ""
          printf "Level %d,PerItem,%s,%d.%02d,%s\n", int(i / per) + 1, sprintf("part %06d", item + 1), 1 + i % 40, i % 100, base
        }
      }' >"$scratch/rows.csv"
      txn="Price Level List"; rowmap=$work/pricelevel.map ;;
    deposit)
      rows_of "RefNumber,To,Transaction Date,From,Account,Amount" "$rows" 2 \
        'printf "D%d,Checking,%s,Customer %04d,Sales,%s\n", t + 1, d, t % 500 + 1, amt' >"$scratch/rows.csv"
      invoices 1 500 500 50 1 >"$scratch/known.csv"
      setup Invoice "$scratch/known.csv" "$work/invoice.map"
      txn=Deposit; rowmap=$work/deposit.map ;;
    journal)
      # Checking debited and Sales credited the same amount.
      rows_of "RefNumber,Transaction Date,Account,Debit,Credit,Memo" "$rows" 2 \
        'a = sprintf("%d.%02d", 5 + t % 50, (t * 7) % 100)
         printf "J%d,%s,%s,%s,%s,Entry %d\n", t + 1, d, l ? "Sales" : "Checking", l ? "" : a, l ? a : "", t' >"$scratch/rows.csv"
      txn="Journal Entry"; rowmap=$work/journal.map ;;
    timetracking)
      employees
      rows_of "Name,Transaction Date,Customer,Service Item,Duration,Billable,Notes" "$rows" 1 \
        'printf "Staff Member %03d,%s,Customer %04d,Item %03d,%d:%02d,Y,Visit %d\n", t % 100 + 1, d, t % 1000 + 1, t % 100 + 1, 1 + t % 8, (t * 15) % 60, t' >"$scratch/rows.csv"
      txn="Time Tracking" ;;
    inventoryadjustment)
      # Two lines each: a part counted to a new quantity and another adjusted by a difference.
      parts
      rows_of "RefNumber,Account,Transaction Date,Memo,Item,New Qty,Adj Qty" "$rows" 2 \
        'printf "ADJ%d,Cost of Goods Sold,%s,Count %d,Part %03d,%s,%s\n", t + 1, d, t, (t * 2 + l) % 50 + 1, l ? "" : 10 + t % 90, l ? 1 + t % 9 : ""' >"$scratch/rows.csv"
      txn="Inventory Adjustment" ;;
    bankstatement)
      # Takings from customers and checks to vendors, in turn.
      vendors
      rows_of "Bank Account,Transaction Date,Payee,Chk No.,Account,Amount,Memo" "$rows" 1 \
        'if (t % 2) printf "Checking,%s,Vendor %03d,%d,Cost of Goods Sold,-%s,Line %d\n", d, t % 100 + 1, 500001 + t, amt, t
         else printf "Checking,%s,Customer %04d,,Sales,%s,Line %d\n", d, t % 1000 + 1, amt, t' >"$scratch/rows.csv"
      txn="Bank Statement" ;;
    payment | payment-auto | payment-onecustomer)
      # As many one-line invoices as rows, for 100 customers (onecustomer: one); each row pays
      # one in full, named by its reference or (auto, onecustomer) left to the oldest open
      # invoices of its customer.
      local customers=$([ "$type" = payment-onecustomer ] && echo 1 || echo 100)
      invoices 1 "$rows" "$customers" 50 1 >"$scratch/known.csv"
      setup Invoice "$scratch/known.csv" "$work/invoice.map"
      awk -v n="$rows" -v customers="$customers" -v auto=$([ "$type" = payment ] && echo 0 || echo 1) 'BEGIN {
        print "Customer,Check,Transaction Date,Invoice,Amount"
        for (i = 0; i < n; i++)
          printf "Customer %04d,C%d,12/31/2026,%s,%d.%02d\n", i % customers + 1, 300001 + i, auto ? "" : i + 1, 5 + i % 50, (i * 7) % 100
      }' >"$scratch/rows.csv"
      txn="Receive Payment"; rowmap=$work/payment.map ;;
    payment-charge)
      # As many statement charges as rows, all of one customer; each row pays one in full, named
      # by its reference, which no invoice has: it is found among the customer's open charges.
      rows_of "Customer,Transaction Date,RefNumber,Item,Description,Quantity,Price" "$rows" 1 \
        'printf "Customer 0001,%s,SC%d,Item %03d,Charge %d,1,%s\n", d, t + 1, t % 100 + 1, t, amt' >"$scratch/charges.csv"
      setup "Statement Charge" "$scratch/charges.csv"
      awk -v n="$rows" 'BEGIN {
        print "Customer,Check,Transaction Date,Invoice,Amount"
        for (i = 0; i < n; i++)
          printf "Customer 0001,C%d,12/31/2026,SC%d,%d.%02d\n", 300001 + i, i + 1, 5 + i % 50, (i * 7) % 100
      }' >"$scratch/rows.csv"
      txn="Receive Payment"; rowmap=$work/payment.map ;;
    billpayment | billpayment-anycase | billpayment-payee | billpayment-onevendor)
      # As many bills as rows, for 100 vendors (onevendor: one); each row pays one, by its
      # reference (anycase: lower-cased, found by the lookup in any case) or (payee, onevendor)
      # as the vendor's first unpaid bill owing the row's amount.
      # For payee every bill of a vendor owes the same; the one vendor's bills owe 100 amounts in
      # turn.
      local payee=$([ "${type%-anycase}" = billpayment ] && echo 0 || echo 1)
      local b=$([ "$type" = billpayment-anycase ] && echo b || echo B)
      local vendors=$([ "$type" = billpayment-onevendor ] && echo 1 || echo 100)
      vendors
      bills "$rows" "$vendors" "$payee" >"$scratch/bills.csv"
      setup Bill "$scratch/bills.csv" "$work/bill.map"
      awk -v n="$rows" -v vendors="$vendors" -v payee="$payee" -v same_amount="$payee" -v b="$b" 'BEGIN {
        print "Payee,Transaction Date,Bill,Method,Bank,RefNumber,Amount"
        for (i = 0; i < n; i++)
          printf "Vendor %03d,12/31/2026,%s,Check,Checking,%d,%s\n", i % vendors + 1, payee ? "" : b (200001 + i), 400001 + i, '"$bill_amount"'
      }' >"$scratch/rows.csv"
      txn="Bill Payment"; rowmap=$work/billpayment.map ;;
    account)
      rows_of "Account Name,Account Type,Description" "$rows" 1 \
        'printf "Expense %06d,%s,Account %d\n", t + 1, t % 2 ? "Expense" : "Other Expense", t' >"$scratch/rows.csv"
      txn="Account List" ;;
    class)
      rows_of "Class Name" "$rows" 1 'printf "Region %d:Class %06d\n", t % 10 + 1, t + 1' >"$scratch/rows.csv"
      txn="Class List" ;;
    employee)
      rows_of "First Name,Last Name,Phone,Address City" "$rows" 1 \
        'printf "Pat,Worker %06d,555-%04d,Town %d\n", t + 1, t % 10000, t % 97' >"$scratch/rows.csv"
      txn="Employee List" ;;
    othername)
      rows_of "Other Name,Company Name,Phone" "$rows" 1 \
        'printf "Other %06d,Company %d,555-%04d\n", t + 1, t, t % 10000' >"$scratch/rows.csv"
      txn="Other Name List" ;;
    vendor)
      rows_of "Vendor Name,Company Name,Phone,Address City" "$rows" 1 \
        'printf "Supplier %06d,Company %d,555-%04d,Town %d\n", t + 1, t, t % 10000, t % 97' >"$scratch/rows.csv"
      txn="Vendor List" ;;
    assembly | group)
      # Four components of the stocked parts each.
      parts
      if [ "$type" = assembly ]; then
        rows_of "Assembly Item Name,Income Account,COGS Account,Asset Account,Sales Price,Component Item Name,Component Item Qty" "$rows" 4 \
          'printf "Kit %06d,Sales,Cost of Goods Sold,Inventory Asset,%d.50,Part %03d,%d\n", t + 1, 20 + t % 80, (t * 4 + l) % 50 + 1, l + 1' >"$scratch/rows.csv"
        txn="Item Assembly"
      else
        rows_of "Group Name,Description,Group Line Item Name,Group Line Item Qty" "$rows" 4 \
          'printf "Pack %06d,Pack of four %d,Part %03d,%d\n", t + 1, t, (t * 4 + l) % 50 + 1, l + 1' >"$scratch/rows.csv"
        txn="Item Group"
      fi ;;
    fixedasset)
      accounts
      rows_of "Asset Name,Asset Account,Purchase Description,Purchase Date,Purchase Cost,Location" "$rows" 1 \
        'printf "Asset %06d,Vehicles,Van %d,%s,%d%s,Lot %d\n", t + 1, t, d, 1000 + t % 9000, substr(amt, index(amt, ".")), t % 10' >"$scratch/rows.csv"
      txn="Item Fixed Asset" ;;
    *) echo "unknown type: $type" >&2; exit 2 ;;
  esac
  [ -n "$rowmap" ] || rowmap=$(idmap "$scratch/rows.csv")
}

# The kinds each type's listing compares: what it writes and what it changes.
kinds_of() {
  case "$1" in
    invoice | invoice-oneline) echo "Invoice Customer Item" ;;
    invoice-creditmemo) echo "Invoice CreditMemo Customer Item" ;;
    invoice-salesorder) echo "Invoice SalesOrder Customer Item" ;;
    estimate) echo "Estimate Customer Item" ;;
    salesorder) echo "SalesOrder Customer Item" ;;
    salesreceipt) echo "SalesReceipt Customer Item" ;;
    creditmemo) echo "CreditMemo Customer Item" ;;
    statementcharge) echo "StatementCharge Customer Item" ;;
    bill) echo "Bill Vendor" ;;
    check) echo "Check Vendor" ;;
    check-employee) echo "Check Employee" ;;
    cardcharge) echo "CreditCardCharge Vendor" ;;
    cardcredit) echo "CreditCardCredit Vendor" ;;
    vendorcredit) echo "VendorCredit Vendor" ;;
    purchaseorder) echo "PurchaseOrder Vendor" ;;
    purchaseorder-bill) echo "PurchaseOrder Bill Vendor Item" ;;
    itemreceipt) echo "ItemReceipt PurchaseOrder Item" ;;
    itemreceipt-bill) echo "Bill PurchaseOrder Item" ;;
    customer) echo "Customer" ;;
    item | assembly | group | fixedasset) echo "Item" ;;
    pricelevel) echo "PriceLevel" ;;
    deposit) echo "Deposit" ;;
    journal) echo "JournalEntry Account" ;;
    timetracking) echo "TimeTracking Employee Customer Item" ;;
    inventoryadjustment) echo "InventoryAdjustment Item" ;;
    bankstatement) echo "Deposit Check Customer Vendor" ;;
    payment | payment-auto | payment-onecustomer) echo "ReceivePayment Invoice" ;;
    payment-charge) echo "ReceivePayment StatementCharge" ;;
    billpayment | billpayment-anycase | billpayment-payee | billpayment-onevendor) echo "BillPayment Bill" ;;
    account) echo "Account" ;;
    class) echo "Class" ;;
    employee) echo "Employee" ;;
    othername) echo "OtherName" ;;
    vendor) echo "Vendor" ;;
  esac
}

hidden() { # company file, import type, csv, map, logs folder, timing file (or ""), switches
  local timer=() more=()
  [ -n "$6" ] && timer=(/usr/bin/time -v -o "$6" "${wrap[@]}")
  read -r -a more <<<"${7:-}"
  env -i PATH=/usr/bin:/bin HOME="$work/home" "${timer[@]}" "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$3" /DELIMITER=Comma \
    "/MAP_FILE=$4" "/TXN_TYPE=$2" "/QB_COMPANY_PATH=$1" "/LOG_FILE=$5" "${more[@]}" >"$scratch/out" 2>"$scratch/err" \
    || [ $? = 2 ] || { echo "$2 run failed:" >&2; grep -v '^==[0-9]*==' "$scratch/err" | tail -5 >&2; exit 1; }
}

seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }'; }

imported() { cat "$1"/logs/HVN\ Log\ -\ *.txt | grep -c $'\tImported' || true; }

# make_case DIR TYPE ROWS: the company file a timed run starts from (DIR/base.db, the setup
# runs done, each of their rows imported) and what it imports (DIR/rows.csv, DIR/run: its
# import type, map, the rows it must import, its type's name and switches).
make_case() {
  local dir=$1 type=$2 rows=$3 stype scsv smap sswitches
  rm -rf "$dir"
  mkdir -p "$dir/logs"
  prepare "$type" "$rows"
  mv "$scratch/rows.csv" "$dir/rows.csv"
  printf '%s\t%s\t%s\t%s\t%s\n' "$txn" "$rowmap" "$rows" "$type" "$switches" >"$dir/run"
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" new "$dir/base.db" >/dev/null
  while IFS=$'\t' read -r stype scsv smap sswitches; do
    rm -f "$dir"/logs/*
    hidden "$dir/base.db" "$stype" "$scsv" "$smap" "$dir/logs" "" "$sswitches"
    must_import "$dir" "$type" "$(($(wc -l <"$scsv") - 1))" "its $stype setup"
  done <"$scratch/setup.list"
  sqlite3 "$dir/base.db" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null
  echo "" >"$dir/best"
}

must_import() { # DIR TYPE ROWS WHAT: DIR's log must say each of ROWS rows was imported
  local n
  n=$(imported "$1")
  [ "$n" = "$3" ] && return 0
  echo "$2: $4 imported $n of its $3 rows; the other rows' statuses:" >&2
  cat "$1"/logs/HVN\ Log\ -\ *.txt | awk -F'\t' 'NF > 2 && $2 != "Status" && $2 !~ /^Imported/ { n[$2]++ }
    END { for (s in n) printf "%7d  %s\n", n[s], s }' | sort -rn | head -5 >&2
  exit 1
}

# run_case DIR: one timed import on a fresh copy of DIR's company file; keeps in DIR/best the
# best wall time and the best user CPU time so far, and leaves the run's file and log in DIR.
# The run must import every row and leave books that add up.
run_case() {
  local dir=$1 rtxn rmap rswitches rrows rtype w u
  IFS=$'\t' read -r rtxn rmap rrows rtype rswitches <"$dir/run"
  rm -rf "$dir/company.db"* "$dir/logs"
  mkdir -p "$dir/logs"
  cp "$dir/base.db" "$dir/company.db"
  [ "$count" = 1 ] && wrap=(valgrind --tool=callgrind "--callgrind-out-file=$scratch/callgrind.out")
  hidden "$dir/company.db" "$rtxn" "$dir/rows.csv" "$rmap" "$dir/logs" "$scratch/import.time" "$rswitches"
  must_import "$dir" "$rtype" "$rrows" "the run of $rrows rows"
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" check "$dir/company.db" >"$scratch/check" 2>&1 \
    || { echo "$rtype: the books do not add up after $rrows rows:" >&2; head -5 "$scratch/check" >&2; exit 1; }
  w=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$scratch/import.time" | seconds)
  u=$(sed -n 's/.*User time (seconds): //p' "$scratch/import.time")
  if [ "$count" = 1 ]; then # millions of instructions in the place of both times
    w=$(awk '/^summary:/ { printf "%.2f", $2 / 1e6 }' "$scratch/callgrind.out")
    u=$w
  fi
  read -r bw bu <"$dir/best" || true
  awk -v a="$bw" -v b="$w" -v c="$bu" -v d="$u" 'BEGIN {
    printf "%.2f %.2f\n", (a == "" || b < a) ? b : a, (c == "" || d < c) ? d : c }' >"$dir/best"
}

best() { read -r wall user <"$1/best"; imported=$(imported "$1"); }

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

# measure TYPE: the type's runs in $scratch, and its line of the table.
measure() {
  local type=$1 try w1 u1 i1 w2 u2 i2 us user_us
  make_case "$scratch/small" "$type" "$small"
  if [ "$type" = invoice ]; then ln -sfn "$work/invoice-large" "$scratch/large"; else make_case "$scratch/large" "$type" "$large"; fi
  # Counted instructions do not move with the machine's load: the invoice's are counted once.
  [ "$count" = 1 ] || echo "" >"$work/invoice-large/best"
  for ((try = 1; try <= repeat; try++)); do
    [ "$count" = 1 ] || run_case "$work/invoice-large"
    run_case "$scratch/small"
    [ "$type" = invoice ] || run_case "$scratch/large"
  done
  keep_result "$scratch/small" "$type"
  best "$work/invoice-large"
  invoice_us=$(per_row "$wall" "$large") invoice_user_us=$(per_row "$user" "$large")
  best "$scratch/small"
  w1=$wall u1=$user i1=$imported
  best "$scratch/large"
  w2=$wall u2=$user i2=$imported
  rm -rf "$scratch/large" "$scratch/small"
  us=$(per_row "$w2" "$large") user_us=$(per_row "$u2" "$large")
  if [ "$count" = 1 ]; then
    printf '%-19s %10s %10s %5sx %10s %5sx  %s / %s\n' "$type" "$w1" "$w2" "$(ratio "$w2" "$w1")" "$us" \
      "$(ratio "$us" "$invoice_us")" "$i1" "$i2"
    return
  fi
  printf '%-19s %7ss %7ss %5sx %7ss %7ss %5sx %7s %5sx %7s %5sx  %s / %s\n' "$type" "$w1" "$w2" "$(ratio "$w2" "$w1")" \
    "$u1" "$u2" "$(ratio "$u2" "$u1")" "$us" "$(ratio "$us" "$invoice_us")" "$user_us" "$(ratio "$user_us" "$invoice_user_us")" \
    "$i1" "$i2"
}

if [ "$count" = 1 ]; then
  printf '%-19s %10s %10s %6s %10s %6s  %s\n' "" "Minstr" "Minstr" "" "instr/row" "x inv" ""
  printf '%-19s %10s %10s %6s %10s %6s  %s\n' type "$small" "$large" growth "" "" "rows imported"
else
  printf '%-19s %8s %8s %6s %8s %8s %6s %7s %6s %7s %6s  %s\n' "" "time" "time" "" "user" "user" "" "us/row" "x inv" "us/row" "x inv" ""
  printf '%-19s %8s %8s %6s %8s %8s %6s %7s %6s %7s %6s  %s\n' type "$small" "$large" growth "$small" "$large" growth \
    time time user user "rows imported"
fi
# The invoice's larger run is timed again in each round of every type, beside that type's runs,
# so a type's cost per row is set against the invoice's under the same load of the machine; its
# instructions are counted once, before the others.
make_case "$work/invoice-large" invoice "$large"
[ "$count" = 1 ] && run_case "$work/invoice-large"
if [ "$jobs" -le 1 ]; then
  for type in $types; do measure "$type"; done
else
  # Each type in a folder of its own, at most N at once; the lines are printed in the types' order.
  for type in $types; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    scratch=$work/job-$type
    mkdir -p "$scratch"
    ( set +e; (set -e; measure "$type") >"$scratch.line" 2>"$scratch.err"; echo $? >"$scratch.status" ) &
  done
  wait
  failed=0
  for type in $types; do
    cat "$work/job-$type.line"
    [ "$(cat "$work/job-$type.status")" = 0 ] || { cat "$work/job-$type.err" >&2; failed=1; }
  done
  [ "$failed" = 0 ] || exit 1
fi
if [ "$count" = 1 ]; then
  echo "rows: $small and $large, validation on; millions of instructions at each size; growth is the larger run's"
  echo "over the smaller's for $((large / small))x rows; instructions per row and x invoice (over the invoice's) at the larger size"
  exit 0
fi
echo "rows: $small and $large, validation on, best of $repeat; wall time and user CPU time at each size; growth is"
echo "the larger run's over the smaller's for $((large / small))x rows; us/row and x invoice (the cost per row over the"
echo "invoice's, timed in the same rounds) at the larger size, by wall time and by user CPU time"
