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
