#!/usr/bin/env bash
# Shows that the 20,000-row benchmark run leaves books that add up (companyfile check) and the
# same company file and batch log as the run recorded in bench/batch_result.sha256: the same
# invoices with their lines, totals and balances, the same customers, items and accounts, and
# the same status for every row (the batch log without its time stamps).
#   bench/batch_import.sh build --keep DIR --rows 20000 && bench/same_result.sh DIR [build folder]
#   bench/same_result.sh --record DIR [build folder]   writes the digests of DIR's run
set -euo pipefail
cd "$(dirname "$0")/.."
record=0
[ "${1:-}" = --record ] && { record=1; shift; }
dir=$(realpath "$1")
companyfile=$(realpath "${2:-build}")/tools/companyfile/companyfile
sums=bench/batch_result.sha256
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
# The run's books add up before anything is compared.
if ! env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" check "$dir/company.db" >"$work/check" 2>&1; then
  echo "the books of $dir/company.db do not add up:" >&2
  head -20 "$work/check" >&2
  exit 1
fi
for kind in Invoice Customer Item Account; do
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" show "$dir/company.db" "$kind" >"$work/$kind.csv"
done
cut -f2- "$dir/batch.log" >"$work/batch-log-without-stamps.txt"
(cd "$work" && sha256sum Invoice.csv Customer.csv Item.csv Account.csv batch-log-without-stamps.txt) >"$work/sums"
echo "invoices: $(cut -d, -f1 "$work/Invoice.csv" | sort -u | wc -l) less the header; lines: $(($(wc -l <"$work/Invoice.csv") - 1)); rows logged: $(wc -l <"$work/batch-log-without-stamps.txt")"
if [ "$record" = 1 ]; then
  cp "$work/sums" "$sums"
  cat "$sums"
  exit 0
fi
if (cd "$work" && sha256sum --quiet -c "$OLDPWD/$sums"); then
  echo "same company file and batch log as the recorded run"
else
  echo "DIFFERENT from the recorded run" >&2
  exit 1
fi
