#!/usr/bin/env bash
# Records where a hidden 20,000-row batch import of the benchmark spends its CPU time, with
# call graphs, and prints the hottest functions. perf comes from apt-get when it is missing.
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
bench/batch_import.sh "$build" --rows "$rows" --wrap "$(command -v perf) record -q -g -F 2000 -o $out --"
perf report -i "$out" --no-children --percent-limit 0.7 --stdio 2>/dev/null | grep -v '^$' | grep '^ ' | head -60
echo "full profile: perf report -i $out"
