#pragma once
// The header steps of the purchase side (checks, card charges and credits, bills and their
// kin): the payee, found in the name lists or made as a vendor or an employee, the address
// copied from the payee's record and overlaid by the row's address cells, and the check number
// left to the printer when the auto-assign option is ticked. They are steps of the header
// tables of SalesHeader.h, so a purchase writer's header is a table like a sales writer's.
#include "lists/RowValues.h"
#include "txn/common/AddressColumns.h"
#include "txn/common/SalesHeader.h"

namespace hvn::txn {

// The row's cells "<block> Line1" ... "<block> Country"; line 5 only with AddrLine5.
[[nodiscard]] lists::AddressValues addressCells(const HeaderWork& h, AddressBlock block = AddressBlock::Address);

// Finds or makes the vendor named by the cell under the caption; while the vendor writer
// answers the name clash, the cell + "_1", "_2" ... is tried. The name to use goes to *name;
// a failure after the last retry is the step's failure.
[[nodiscard]] LineResult writeVendorRetrying(HeaderWork& h, const QString& caption, const lists::VendorValues& v,
                                             QString* name);

// The address block of a name record copied onto a transaction's address: the vendor's or other
// name's Address, the customer's BillAddress, the employee's Address under its full name (lines
// 1 to 3 moving down to 2 to 4). Values the record leaves blank are not copied.
void copyPartyAddress(objlib::MemberSet& to, const QString& kind, objlib::Record& from, bool line5);

// How a blank address cell is sent.
enum class AddressClear {
    None,  // blank cells leave their members alone
    Line5, // line 5 takes the clear-address value after its text (" " alone when blank)
};

// Every non-blank address cell to its member of the transaction's address block.
void overlayAddressCells(HeaderWork& h, QStringView member, AddressBlock block, AddressClear clear);

// "Payee" of a check: its kind is the first name list that holds it; a name none holds becomes a
// vendor with the row's address, "Vendor Acct No" and currency (renamed on a clash); the
// check's address starts as the payee record's.
[[nodiscard]] LineResult checkPayeeStep(HeaderWork& h);
// "Payee" of a card charge or credit: a name any name list holds is used as it is; otherwise a
// vendor is made with the row's address and currency (renamed on a clash).
[[nodiscard]] LineResult vendorPayeeStep(HeaderWork& h);
// "Payee" of an employee check: a name no name list holds becomes an employee with the row's
// address.
[[nodiscard]] LineResult employeePayeeStep(HeaderWork& h);

// The check's address: with the vendor account-number option, the address of the vendor the
// payee names; otherwise the address cells over what the payee step copied.
[[nodiscard]] LineResult checkAddressStep(HeaderWork& h);
// The address cells alone.
[[nodiscard]] LineResult addressCellsStep(HeaderWork& h);
// The address cells, line 5 carrying the clear-address value.
[[nodiscard]] LineResult addressCellsClearLine5Step(HeaderWork& h);

// "Currency" against the account the check or card transaction is drawn on, ahead of the payee
// a new vendor would be made for in that currency.
[[nodiscard]] LineResult accountCurrencyStep(HeaderWork& h);

// Auto-assign ticked: the check is to be printed and takes no number; otherwise it is not to be
// printed and takes "RefNumber".
[[nodiscard]] LineResult toBePrintedStep(HeaderWork& h);
// "RefNumber" as the reference, whatever the auto-assign option says.
[[nodiscard]] LineResult refNumberCellStep(HeaderWork& h);

void makeCreditCardAccount(lists::ListContext& cx, const QString& name);

} // namespace hvn::txn
