#pragma once
// The names and addresses at the head of the purchase kinds: the vendor (found or made with the
// row's address, account number, e-mail and currency, renamed "_1", "_2"... on a clash with
// another name list), a purchase order's ship-to entity (made as a customer) and the order's
// one address block.
#include "txn/common/AddressColumns.h"
#include "txn/common/SalesHeader.h"

namespace hvn::txn {

// Which cells a vendor is made from.
struct VendorCells {
    AddressBlock block;                  // Address (bills, vendor credits) or BillTo (purchase orders)
    bool email = false;                  // "Vendor Email"
    When currency = When::MultiCurrency; // when "Currency" is read
};

// The cells of a bill's or a vendor credit's vendor.
inline constexpr VendorCells kVendorAddressCells{AddressBlock::Address, false, When::MultiCurrency};

// The vendor of the row, then the transaction's VendorName: the name the vendor writer took.
[[nodiscard]] LineResult vendorStep(HeaderWork& h, const VendorCells& cells);
// The vendor step's cells as header columns of the writer that runs it.
void declareVendorColumns(WriterSpec& s, const VendorCells& cells);
// "ShipTo Entity": a customer whose bill-to and ship-to addresses are the row's ship-to cells.
[[nodiscard]] LineResult shipToEntityStep(HeaderWork& h);
// The columns the ship-to entity and the order's address steps read, as header columns.
void declareOrderColumns(WriterSpec& s);
// The order's one address: the ship-to cells as a block when any is given, else the bill-to
// block. With addresses cleared, a blank cell of the block taken clears its line.
[[nodiscard]] LineResult orderAddressStep(HeaderWork& h);
// "PO Number" as the order's reference, unless the company file numbers the orders.
[[nodiscard]] LineResult poNumberStep(HeaderWork& h);

} // namespace hvn::txn
