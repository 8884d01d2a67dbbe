# Shared by the benchmark scripts: after `bench_setup BUILD` the program and the companyfile
# tool of that build are in $hvn and $companyfile, and $work is a temporary folder (removed on
# exit) whose home/.config holds the wizard settings of an unattended run with validation on.
bench_setup() {
  build=$(realpath "$1")
  hvn=$build/hvn
  companyfile=$build/tools/companyfile/companyfile
  [ -x "$hvn" ] && [ -x "$companyfile" ] || { echo "build first: bash scripts/build" >&2; exit 2; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/home/.config"
  cat >"$work/home/.config/QWD_HVN5.ini" <<'INI'
[FileHasFieldNames]
FileHasFieldNames=1
[ValidateFile]
ValidateFile=1
[ItemSettings]
QBItemType=Service
QBAccount=Sales
INI
}

# The map of the invoice benchmarks' files: each field from the column of its name.
invoice_map() {
  printf '[HVN 4.0 Map]\r\nRefNumber,RefNumber\r\nCustomer,Customer\r\nTransaction Date,Transaction Date\r\nItem,Item\r\nDescription,Description\r\nQuantity,Quantity\r\nPrice,Price\r\n' >"$1"
}

# Each of the row counts given is a positive multiple of four, or the script stops.
rows_of_four() {
  local n
  for n in $1; do
    [ $((n % 4)) = 0 ] && [ "$n" -gt 0 ] || { echo "--rows: $n is not a positive multiple of four" >&2; exit 2; }
  done
}

# A hidden run of the build that must log every row of its file imported and leave books that add
# up, or the script stops.
hidden() { # company file, import type, csv, map, timing file (or ""), then a command to start under
  local db=$1 type=$2 csv=$3 map=$4 timing=$5 timer=()
  shift 5
  [ -n "$timing" ] && timer=(/usr/bin/time -v -o "$timing")
  rm -rf "$work/logs"
  mkdir -p "$work/logs"
  env -i PATH=/usr/bin:/bin HOME="$work/home" "${timer[@]}" "$@" "$hvn" /AUTORUN /HIDE "/TEXT_FILE=$csv" \
    /DELIMITER=Comma "/MAP_FILE=$map" "/TXN_TYPE=$type" "/QB_COMPANY_PATH=$db" "/LOG_FILE=$work/logs" \
    >"$work/out" 2>"$work/err" || { echo "$type run failed:" >&2; grep -v '^==[0-9]*==' "$work/err" | tail -5 >&2; exit 1; }
  local rows logged
  rows=$(($(wc -l <"$csv") - 1))
  logged=$(cat "$work"/logs/HVN\ Log\ -\ *.txt | grep -c $'\tImported' || true)
  [ "$logged" = "$rows" ] || { echo "$type: $logged of $rows rows imported" >&2; exit 1; }
  env -i PATH=/usr/bin:/bin HOME="$work/home" "$companyfile" check "$db" >"$work/check" 2>&1 \
    || { echo "the books of $db do not add up:" >&2; head -5 "$work/check" >&2; exit 1; }
}
