#!/usr/bin/env bash
# The hidden batch road without a display and without a company file: each edition makes its
# data folder, waits on nothing and exits non-zero with the reason on standard error.
set -u
hvn=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

run() { # name of the copy, then the expected data folder
  local exe=$work/bin/$1 home=$work/home-$1
  mkdir -p "$work/bin" "$home"
  cp "$hvn" "$exe"
  env -i PATH=/usr/bin:/bin HOME="$home" timeout 20 "$exe" /AUTORUN /HIDE >"$work/out" 2>"$work/err" </dev/null
  local rc=$?
  [ $rc -ne 0 ] || fail "$1 exited 0"
  [ $rc -ne 124 ] || fail "$1 hung"
  [ -s "$work/err" ] || fail "$1 printed no reason"
  [ -d "$home/Documents/$2" ] || fail "$1 did not create $home/Documents/$2"
  echo "ok: $1 -> $(head -c 200 "$work/err")"
}
run hvn "01 Halvern Rodoredo 5.0"
run PennockQuickBooksBridge "Pennock QuickBooks Bridge"
