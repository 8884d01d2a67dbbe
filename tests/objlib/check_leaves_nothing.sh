#!/usr/bin/env bash
# `companyfile check` leaves nothing beside the company file (no -wal, -shm or -journal), run by
# the file's owner and by a user who cannot write the file, in a folder that user can write and in
# one it cannot. Run as root, that user is nobody (through setpriv or runuser); run as anyone else,
# it is the same user once the file is made read-only. Skipped (77) where root cannot become nobody.
#   tests/objlib/check_leaves_nothing.sh HVN COMPANYFILE
set -u
hvn=$1
companyfile=$2
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/data"
company=$work/data/company.db
"$companyfile" new "$company" --country US >/dev/null || fail "companyfile new"
. "$(dirname "$0")/../support/hidden_runs.sh"
hidden_settings "$work/home" </dev/null
bill_map "$work/map.dat"
bills() { # reference prefix, how many
  awk -v p="$1" -v n="$2" 'BEGIN {
    print "RefNumber,Vendor,Transaction Date,Expenses Account,Expenses Amount"
    for (i = 1; i <= n; i++)
      printf "%s-%d,Vendor %d,03/01/2026,Payroll Expenses,%d.00\n", p, i, i % 7, i
  }' >"$work/$1.csv"
}
import() { # reference prefix
  env -i PATH=/usr/bin:/bin HOME="$work/home" timeout 300 "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$work/$1.csv" \
    /DELIMITER=Comma "/MAP_FILE=$work/map.dat" /TXN_TYPE=Bill "/QB_COMPANY_PATH=$company" \
    >/dev/null 2>"$work/err-$1" </dev/null
}
bills A 20
import A || fail "the import: $(cat "$work/err-A")"

nothing_beside() {
  for s in -wal -shm -journal; do
    [ ! -e "$company$s" ] || fail "$1 left $(basename "$company$s") beside the file"
  done
}
nothing_beside "the import"

other=()
if [ "$(id -u)" = 0 ]; then
  if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  elif runuser -u nobody -- true 2>/dev/null; then
    other=(runuser -u nobody --)
  else
    echo "no way to run as a user who cannot write the file: skipped"
    exit 77
  fi
fi

check() { # who, then what runs the check as that user
  local who=$1
  shift
  local out rc
  out=$(env -i PATH=/usr/bin:/bin HOME="$work/home" "$@" "$companyfile" check "$company" 2>&1)
  rc=$?
  [ $rc -eq 0 ] || fail "companyfile check by $who exited $rc: $out"
  nothing_beside "companyfile check by $who"
  echo "ok: companyfile check by $who"
}

check "its owner"
chmod 444 "$company"
if [ ${#other[@]} -gt 0 ]; then
  # A folder anyone may write to, as /tmp, beside a file only its owner could write.
  chmod 1777 "$work/data"
fi
check "a user who cannot write the file" "${other[@]}"
chmod 555 "$work/data"
check "a user who cannot write the file or its folder" "${other[@]}"
chmod 755 "$work/data"
chmod 644 "$company"
check "its owner again"

# While another run writes the file, each check reads one state of it, whoever runs it: the books
# add up at every commit. Once both end, the owner's check leaves nothing beside the file, even
# where a reader held the file as the writer closed.
bills B 3000
import B &
writer=$!
checks=0
while kill -0 $writer 2>/dev/null; do
  for who in owner other; do
    if [ $who = other ]; then run=("${other[@]}"); else run=(); fi
    out=$(env -i PATH=/usr/bin:/bin HOME="$work/home" "${run[@]}" "$companyfile" check "$company" 2>&1)
    rc=$?
    case $rc:$out in
      0:*) checks=$((checks + 1)) ;;
      2:*"changed each of the"*) ;;
      *) fail "companyfile check by the $who beside a writing run exited $rc: $out" ;;
    esac
  done
done
wait $writer || fail "the second import: $(cat "$work/err-B")"
[ $checks -gt 0 ] || fail "no check ran beside the writing run"
echo "ok: $checks checks beside a writing run"
check "its owner after the run"
