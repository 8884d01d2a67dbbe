#!/usr/bin/env bash
# Starts two hidden Quicken (.qif) check imports of one user at the same moment, each into a
# company file of its own, and checks that each company file holds exactly its own export's
# checks and that each run left a batch log of its own; repeated for a number of trials.
#   bench/qif_two_runs.sh [build folder] [--records N] [--trials N]   (default: build, 3000, 10)
# Exit 0 when every trial kept the runs apart; 1 at the first trial that did not.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=build
records=3000
trials=10
while [ $# -gt 0 ]; do
  case "$1" in
    --records) records=$2; shift ;;
    --trials) trials=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
build=$(realpath "$build")
hvn=$build/hvn
companyfile=$build/tools/companyfile/companyfile
[ -x "$hvn" ] && [ -x "$companyfile" ] && [ -x "$build/qif2csv" ] || { echo "build first: bash scripts/build" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME/.config"
printf '[ValidateFile]\nValidateFile=1\n[ItemSettings]\nQBItemType=Service\nQBAccount=Sales\n' >"$HOME/.config/QWD_HVN5.ini"
printf '[HVN 4.0 Map]\r\nRefNumber,Num\r\nBank Account,Account\r\nPayee,Payee\r\nTransaction Date,Date\r\nExpenses Account,Line Category\r\nExpenses Amount,Formula:=[Amount]-[Amount]-[Amount]\r\n' >"$work/map.dat"

# qif(prefix): a register of $records checks numbered prefix-1...
qif() {
  awk -v p="$1" -v n="$records" 'BEGIN {
    print "!Account"; print "NChecking"; print "TBank"; print "^"; print "!Type:Bank"
    for (i = 1; i <= n; i++)
      printf "D%d/%d/24\nT-%d.00\nN%s-%d\nP%s payee %d\nLOffice\n^\n", i % 12 + 1, i % 28 + 1, i, p, i, p, i
  }' >"$work/$1.qif"
}
qif A
qif B

logs="$HOME/Documents/01 Halvern Rodoredo 5.0"
for t in $(seq 1 "$trials"); do
  rm -f "$work"/A.db* "$work"/B.db*
  rm -rf "$logs"
  for p in A B; do "$companyfile" new "$work/$p.db" >/dev/null; done
  start=$EPOCHREALTIME
  for p in A B; do
    "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$work/$p.qif" "/MAP_FILE=$work/map.dat" /TXN_TYPE=Check \
      "/QB_COMPANY_PATH=$work/$p.db" >"$work/$p.out" 2>&1 &
    eval "pid_$p=$!"
  done
  status_A=0
  status_B=0
  wait "$pid_A" || status_A=$?
  wait "$pid_B" || status_B=$?
  for p in A B; do
    status=$(eval echo "\$status_$p")
    [ "$status" = 0 ] || { echo "trial $t: run $p exit $status"; tail -5 "$work/$p.out"; exit 1; }
  done
  seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  for p in A B; do
    other=$([ "$p" = A ] && echo B || echo A)
    "$companyfile" check "$work/$p.db" >"$work/$p.check" 2>&1 \
      || { echo "trial $t: the books of company $p do not add up"; head -20 "$work/$p.check"; exit 1; }
    "$companyfile" show "$work/$p.db" Check >"$work/$p.csv"
    own=$(awk -F, -v p="$p-" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "RefNumber") c = i; next }
                               index($c, p) == 1 { n++ } END { print n + 0 }' "$work/$p.csv")
    foreign=$(awk -F, -v p="$other-" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "RefNumber") c = i; next }
                                      index($c, p) == 1 { n++ } END { print n + 0 }' "$work/$p.csv")
    if [ "$own" != "$records" ] || [ "$foreign" != 0 ]; then
      echo "trial $t: company $p holds $own of its $records checks and $foreign of the other run's"
      exit 1
    fi
  done
  nlogs=$(find "$logs" -maxdepth 1 -name 'HVN Log - *.txt' | wc -l)
  [ "$nlogs" = 2 ] || { echo "trial $t: $nlogs batch logs for two runs"; exit 1; }
  echo "trial $t: both company files hold exactly their own $records checks, two logs ($seconds s)"
done
echo "all $trials trials kept the runs apart"
