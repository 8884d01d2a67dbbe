#!/usr/bin/env bash
# Times qif2csv on a QIF export whose memo is one long line, at lengths up to the longest line
# the converter takes and beyond it (refused at once), and prints seconds and peak memory per
# length: the time grows with the length, not its square.
#   bench/qif2csv_long_line.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
tool="$build/qif2csv"
[ -x "$tool" ] || { echo "no $tool: build it first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-12s %-8s %-10s %s\n' characters seconds "peak KB" result
for n in 131072 262144 524288 1048000 26214400; do
    {
        printf '!Type:Bank\nD1/2/24\nT5\nM'
        head -c "$n" /dev/zero | tr '\0' 'x'
        printf '\n^\n'
    } >"$work/long.qif"
    start=$(date +%s.%N)
    if /usr/bin/time -f '%M' -o "$work/peak" "$tool" "$work/long.qif" "$work/out.csv" 2>"$work/err"; then
        result=converted
    else
        result="refused: $(head -c 120 "$work/err")"
    fi
    end=$(date +%s.%N)
    printf '%-12s %-8.3f %-10s %s\n' "$n" "$(echo "$end - $start" | bc)" "$(tail -1 "$work/peak")" "$result"
done
