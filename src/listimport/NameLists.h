#pragma once
// The customer (and job) list and the vendor list: one record per row, found by its full name
// and updated, or created. A record the row creates is built whole and saved once, so a row
// whose later cells fail leaves no half-filled customer or vendor behind; only the parent
// levels of a new job, which hold nothing but their name (and the row's currency), are saved
// before it.
#include "listimport/ListFrame.h"

namespace hvn::listimport {

[[nodiscard]] const ListWriterSpec& customerListSpec();
[[nodiscard]] bool WriteCustomerList(txn::WriterEnv& env);

// Vendors have no levels: a ":" is part of the name.
[[nodiscard]] const ListWriterSpec& vendorListSpec();
[[nodiscard]] bool WriteVendorList(txn::WriterEnv& env);

// The library's notice that a vendor was kept without its notes; the vendor is in the file.
[[nodiscard]] bool isNotesNotice(const objlib::Error& e);

} // namespace hvn::listimport
