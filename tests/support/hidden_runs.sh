# What the shell tests that run hidden imports share; sourced, not run.

# The settings of a hidden run in HOME: a first row of field names, the validate pass, new items
# as services on Sales; what comes on standard input is added after them as it is.
hidden_settings() { # home folder
  mkdir -p "$1/.config"
  {
    printf '[FileHasFieldNames]\nFileHasFieldNames=1\n[ValidateFile]\nValidateFile=1\n'
    printf '[ItemSettings]\nQBItemType=Service\nQBAccount=Sales\n'
    cat
  } >"$1/.config/QWD_HVN5.ini"
}

# The map of a bill file whose columns are named as its fields: reference, vendor, date, expense
# account and amount.
bill_map() { # map file
  printf '[HVN 4.0 Map]\r\nRefNumber,RefNumber\r\nVendor,Vendor\r\nTransaction Date,Transaction Date\r\nExpenses Account,Expenses Account\r\nExpenses Amount,Expenses Amount\r\n' >"$1"
}
