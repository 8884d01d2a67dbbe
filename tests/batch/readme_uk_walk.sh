#!/usr/bin/env bash
# Runs the README's UK walk-through as a user would, in an empty folder with the build's programs
# on PATH, then holds what it leaves to what the README says it leaves:
#   tests/batch/readme_uk_walk.sh SOURCE_DIR BUILD_DIR
set -u
src=$(realpath "$1")
bin=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The block of the walk-through's section, as the README shows it.
awk '/^### A first unattended import, step by step \(UK\)/ { inside = 1 }
     inside && /^```sh$/ { block = 1; next }
     block && /^```$/ { exit }
     block { print }' "$src/README.md" >"$work/walk.sh"
[ -s "$work/walk.sh" ] || { echo "FAIL: the README holds no UK walk-through block"; exit 1; }

mkdir -p "$work/home" "$work/run"
run_env=(env -i "PATH=$bin:$bin/tools/companyfile:/usr/bin:/bin" "HOME=$work/home")
out=$(cd "$work/run" && "${run_env[@]}" bash -e "$work/walk.sh" 2>&1) || fail "the walk-through stopped: $(printf '%s' "$out" | tail -n 5)"
ls "$work/run"/HVN\ Log\ -\ *.txt >/dev/null 2>&1 || fail "no batch log in the folder"

# Each invoice line as "ref|date|subtotal|total|VAT|line code", from the listing the walk printed.
lines() {
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
           /^TX/ { print $col["RefNumber"] "|" $col["TxnDate"] "|" $col["Subtotal"] "|" $col["TotalAmount"] "|" \
                         $col["Tax1Total"] "|" $col["ItemLine.TaxCodeName"] }'
}
want='INV-1|2026-02-03|210.00|250.00|40.00|S
INV-1|2026-02-03|210.00|250.00|40.00|Z
INV-2|2026-02-04|50.00|60.00|10.00|S'
got=$(printf '%s\n' "$out" | grep -E '^(TxnID|TX)' | lines)
[ "$got" = "$want" ] || fail "the invoices read back are not the README's:
$got"
check=$(cd "$work/run" && "${run_env[@]}" companyfile check books.db 2>&1) || fail "companyfile check: $check"
[ -z "$check" ] || fail "companyfile check printed: $check"

# Run again: both invoices skipped, exit 2, nothing more on file.
rerun=$(awk '/^XDG_CONFIG_HOME=/ { line = $0; while (line ~ /\\$/) { sub(/\\$/, "", line); getline next_line; line = line next_line } print line; exit }' "$work/walk.sh")
[ -n "$rerun" ] || fail "no import command in the walk-through"
(cd "$work/run" && "${run_env[@]}" bash -c "$rerun" >/dev/null 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "the second run exited $status, not 2"
again=$(cd "$work/run" && "${run_env[@]}" companyfile show books.db Invoice | lines)
[ "$again" = "$want" ] || fail "the second run changed the invoices:
$again"

[ "$failed" -eq 0 ] && echo "the README's UK walk-through ran as shown"
exit "$failed"
