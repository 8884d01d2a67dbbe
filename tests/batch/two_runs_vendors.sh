#!/usr/bin/env bash
# Two hidden bill runs at once into one company file, each file under its own references, both
# naming the same new vendors. Whichever run makes a vendor first, the other must book its bill
# to that vendor, never to a renamed "Vendor 0001_1". Repeated for a number of trials.
#   tests/batch/two_runs_vendors.sh HVN COMPANYFILE [vendors per file] [trials]   (default 300, 10)
set -u
hvn=$1
companyfile=$2
vendors=${3:-300}
trials=${4:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "$0")/../support/hidden_runs.sh"
hidden_settings "$work/home" </dev/null
bill_map "$work/map.dat"

# One bill per vendor, on an account the new file has. The second file names the vendors in the
# opposite order, so the two runs meet on some vendor however far apart they start.
bills() { # reference prefix, 1 for ascending or -1 for descending vendors
  awk -v p="$1" -v dir="$2" -v n="$vendors" 'BEGIN {
    print "RefNumber,Vendor,Transaction Date,Expenses Account,Expenses Amount"
    for (i = 1; i <= n; i++) {
      v = dir > 0 ? i : n + 1 - i
      printf "%s-%d,Vendor %04d,03/01/2026,Payroll Expenses,%d.00\n", p, i, v, v
    }
  }' >"$work/$1.csv"
}
bills A 1
bills B -1

run() { # reference prefix
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$work/$1.csv" /DELIMITER=Comma \
    "/MAP_FILE=$work/map.dat" /TXN_TYPE=Bill "/QB_COMPANY_PATH=$work/company.db" "/LOG_FILE=$work/logs-$1" \
    >"$work/out-$1" 2>"$work/err-$1" </dev/null
}

renamed_total=0
for trial in $(seq 1 "$trials"); do
  rm -rf "$work/company.db"* "$work"/logs-*
  mkdir -p "$work/logs-A" "$work/logs-B"
  "$companyfile" new "$work/company.db" --country US >/dev/null || fail "companyfile new"
  run A &
  a=$!
  run B &
  b=$!
  wait $a
  ra=$?
  wait $b
  rb=$?
  [ $ra -eq 0 ] || fail "trial $trial: run A exited $ra: $(tail -3 "$work/err-A")"
  [ $rb -eq 0 ] || fail "trial $trial: run B exited $rb: $(tail -3 "$work/err-B")"
  "$companyfile" check "$work/company.db" >"$work/check" 2>&1 || fail "trial $trial: the books do not add up: $(head -3 "$work/check")"
  "$companyfile" show "$work/company.db" Bill >"$work/bills.csv" || fail "companyfile show Bill"
  "$companyfile" show "$work/company.db" Vendor >"$work/vendors.csv" || fail "companyfile show Vendor"
  saved=$(grep -c -E '^[^,]*,?.*(A|B)-[0-9]+' "$work/bills.csv")
  renamed=$(grep -c -E 'Vendor [0-9]{4}_[0-9]+' "$work/bills.csv")
  made=$(grep -c -E 'Vendor [0-9]{4}' "$work/vendors.csv")
  echo "trial $trial: $saved bills, $made vendors, $renamed bills on a renamed vendor"
  [ "$saved" -eq $((2 * vendors)) ] || fail "trial $trial: $saved bills saved, not $((2 * vendors))"
  [ "$made" -eq "$vendors" ] || fail "trial $trial: $made vendors, not $vendors"
  renamed_total=$((renamed_total + renamed))
done
[ "$renamed_total" -eq 0 ] || fail "$renamed_total bills on a renamed vendor"
echo "ok: $trials trials of two runs of $vendors bills each, no bill on a renamed vendor"
