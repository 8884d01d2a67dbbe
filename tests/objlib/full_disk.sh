#!/usr/bin/env bash
# A company file on a full disk is said to be on a full disk by the hidden run, `companyfile show`
# and `companyfile check`, never to be no company file. The disk is a small file system of its
# own, mounted in a mount namespace of this test's own (as root, or through a user namespace);
# where neither can be had the test is skipped (exit 77).
#   tests/objlib/full_disk.sh HVN COMPANYFILE
set -u
hvn=$1
companyfile=$2
if [ "${HVN_FULL_DISK_INSIDE:-}" != 1 ]; then
  for how in "unshare -m" "unshare -rm"; do
    if $how sh -c 'd=$(mktemp -d) && mount -t tmpfs -o size=1m tmpfs "$d" && umount "$d" && rmdir "$d"' 2>/dev/null; then
      HVN_FULL_DISK_INSIDE=1 exec $how bash "$0" "$@"
    fi
  done
  echo "no file system of its own can be mounted here: skipped"
  exit 77
fi
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'umount "$work/disk" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/disk" "$work/home/.config"
mount -t tmpfs -o size=2m tmpfs "$work/disk" || fail "cannot mount a small file system"
company=$work/disk/company.db
"$companyfile" new "$company" --country US >/dev/null || fail "companyfile new"
# Shown by a connection that writes: its close leaves no log or shared memory behind, which on a
# full disk could still be read.
"$companyfile" show "$company" >/dev/null || fail "a new file does not show"
# The disk filled to the last block.
i=0
while head -c 1M /dev/zero >"$work/disk/filler$i" 2>/dev/null; do i=$((i + 1)); done

said="the disk holding the company file is full"
expect() { # what ran, its exit code, the code expected, its standard error
  [ "$2" -eq "$3" ] || fail "$1 exited $2, not $3: $4"
  case "$4" in *"$said"*) ;; *) fail "$1 did not say the disk is full: $4" ;; esac
  case "$4" in *"not a company file"*) fail "$1 called it no company file: $4" ;; esac
  echo "ok: $1 -> $4"
}
err=$("$companyfile" check "$company" 2>&1 >/dev/null)
expect "companyfile check" $? 2 "$err"
err=$("$companyfile" show "$company" 2>&1 >/dev/null)
expect "companyfile show" $? 1 "$err"
printf 'Name\nBaker\n' >"$work/customers.csv"
printf '[HVN 4.0 Map]\r\nName,Name\r\n' >"$work/map.dat"
env -i PATH=/usr/bin:/bin HOME="$work/home" timeout 60 "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$work/customers.csv" \
  /DELIMITER=Comma "/MAP_FILE=$work/map.dat" /TXN_TYPE=Customer "/QB_COMPANY_PATH=$company" \
  >/dev/null 2>"$work/err" </dev/null
rc=$?
[ $rc -ne 124 ] || fail "the hidden run hung"
[ $rc -ne 0 ] || fail "the hidden run exited 0"
expect "the hidden run" 1 1 "$(cat "$work/err")"
