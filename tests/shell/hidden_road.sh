#!/usr/bin/env bash
# The hidden batch road without a display and without a company file: each edition makes its
# data folder, waits on nothing and exits non-zero with the reason on standard error. Such a run
# loads no windowing library, nor what only the windows use; a start that may show windows goes to the windowed program beside
# the program, under the name it was started by.
set -u
hvn=$1
windowed=$(dirname "$hvn")/hvn-wizard
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

run() { # name of the copy, the expected data folder, then settings of the environment
  local name=$1 folder=$2
  shift 2
  local exe=$work/bin/$name home=$work/home-$name
  mkdir -p "$work/bin" "$home"
  cp "$hvn" "$exe"
  env -i PATH=/usr/bin:/bin HOME="$home" "$@" timeout 20 "$exe" /AUTORUN /HIDE >"$work/out" 2>"$work/err" </dev/null
  local rc=$?
  [ $rc -ne 0 ] || fail "$name exited 0"
  [ $rc -ne 124 ] || fail "$name hung"
  [ -s "$work/err" ] || fail "$name printed no reason"
  [ -d "$home/Documents/$folder" ] || fail "$name did not create $home/Documents/$folder"
  echo "ok: $name -> $(head -c 200 "$work/err")"
}
run hvn "01 Halvern Rodoredo 5.0"
run PennockQuickBooksBridge "Pennock QuickBooks Bridge"

if readelf -d "$hvn" | grep -E 'NEEDED.*lib(Qt6(Gui|Widgets)|X11|EGL|GL)'; then
  fail "the program without windows links a windowing library"
fi
if readelf -d "$hvn" | grep -E 'NEEDED.*libxlsxwriter'; then
  fail "the program without windows links the log window's workbook writer"
fi

# Where a display may be, the windowed program takes over: missing, the start fails saying so.
rm -rf "$work/bin"
mkdir -p "$work/bin" "$work/home-none"
cp "$hvn" "$work/bin/hvn"
env -i PATH=/usr/bin:/bin HOME="$work/home-none" QT_QPA_PLATFORM=offscreen timeout 20 "$work/bin/hvn" /AUTORUN /HIDE \
  >"$work/out" 2>"$work/err" </dev/null
rc=$?
[ $rc -eq 1 ] || fail "a start without the windowed program exited $rc"
grep -q "hvn-wizard" "$work/err" || fail "a start without the windowed program did not name it: $(cat "$work/err")"
echo "ok: without hvn-wizard -> $(head -c 200 "$work/err")"
# Beside it, the windowed program runs under the copy's name, so the edition is the copy's.
cp "$windowed" "$work/bin/hvn-wizard"
rm -f "$work/bin/hvn"
run PennockQuickBooksBridge "Pennock QuickBooks Bridge" QT_QPA_PLATFORM=offscreen
