#!/usr/bin/env bash
# Records where a hidden 20,000-row batch import of the benchmark spends its CPU time, with
# call graphs, and prints the functions that take the most time with what they call. perf
# comes from apt-get when it is missing.
#   bench/profile.sh [build folder] [--rows N] [--out FILE]   (default: build, 20000, /tmp/hvn-batch.perf)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
rows=20000
out=/tmp/hvn-batch.perf
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) rows=$2; shift ;;
    --out) out=$(realpath -m "$2"); shift ;;
    *) build=$1 ;;
  esac
  shift
done
if ! command -v perf >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends linux-perf
fi
# DWARF call graphs: the program keeps no frame pointers.
bench/batch_import.sh "$build" --rows "$rows" --wrap "$(command -v perf) record -q --call-graph dwarf,32768 -F 1000 -o $out --"
# Time spent in each function and what it calls, the largest first.
perf report -i "$out" --children --sort symbol -g none --percent-limit 1.5 --stdio 2>/dev/null | grep '^ ' | cut -c1-160 | head -80
echo "full profile: perf report -i $out"
