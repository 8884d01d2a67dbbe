// References and list names typed in another letter case and with blanks around them: every
// type that looks one up finds its record, and what is saved carries the list's own spelling.
#include "RunCases.h"

namespace hvn::batch {
namespace {

using namespace testing;

// The bare status of a row imported without a remark. A row with a remark carries more text after
// the word, as "Imported - applied itself to Invoice P-1 (20.00)" does in the map-line cases, so
// the two are not interchangeable in an expected list.
const QString kLookupImported = u"Imported"_qs;

// Except for the check case, each case first imports a record under the list's own spelling, then
// refers to it in its last run with other letters and trailing blanks. The expected statuses are
// those of the last run's rows, and each expected books row joins its values with "|" in the order
// of the columns named before it. The designated initializers must follow the order in which Case
// declares its members, so a new entry has to keep it.
std::vector<Case> lookupCases()
{
    // The amounts show that the reference was really found. The payment of 40.00 against "bb-1 "
    // brings bill BB-1 from 40.00 to 0.00 due. Invoice L-1 takes 2 of 5 Widget and 1 of 2 Labor,
    // giving 2 x 10.00 = 20.00 and 1 x 50.00 = 50.00, with 2 and 1 filled on SO-1. The
    // receive-payment file has no customer column, so "Ann Baker" there has to come from the
    // invoice that "inv-1 " matched.
    return {
        {.name = "bill_payment_applies_to_a_bill_in_another_case",
         .runs = {{u"Bill"_qs, u"RefNumber,Vendor,Transaction Date,Expenses Account,Expenses Amount\n"
                               u"BB-1,Acme Supply,03/01/2026,Office Supplies,40.00\n"_qs},
                  {u"Bill Payment"_qs, u"RefNumber,Payee,Apply to Bill RefNumber,Amount,Transaction Date,Payment Method,"
                                       u"Bank Account\n101,acme supply ,bb-1 ,40.00,03/10/2026,Check,checking \n"_qs}},
         .lastStatuses = {kLookupImported},
         .books = {{u"BillPayment"_qs,
                    {u"RefNumber"_qs, u"PayeeName"_qs, u"BankAccountName"_qs, u"TotalAmount"_qs},
                    {u"101|Acme Supply|Checking|40.00"_qs}},
                   {u"Bill"_qs, {u"RefNumber"_qs, u"AmountDue"_qs}, {u"BB-1|0.00"_qs}}}},
        {.name = "invoice_links_a_sales_order_and_items_in_another_case",
         .runs = {{u"Sales Order"_qs,
                   u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
                   u"SO-1,Ann Baker,03/01/2026,Widget,5,10.00\nSO-1,Ann Baker,03/01/2026,Labor,2,50.00\n"_qs},
                  {u"Invoice Link Sales Order"_qs,
                   u"RefNumber,Customer,Transaction Date,SO RefNumber,Item,Quantity,Price\n"
                   u"L-1,ann baker ,03/05/2026,so-1 ,widget,2,10.00\nL-1,ANN BAKER,03/05/2026,so-1,LABOR ,1,50.00\n"_qs,
                   {},
                   {u"/INVOICESO=1"_qs}}},
         .lastStatuses = {kLookupImported, kLookupImported},
         .books = {{u"Invoice"_qs,
                    {u"RefNumber"_qs, u"CustomerName"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.Amount"_qs},
                    {u"L-1|Ann Baker|Widget|20.00"_qs, u"L-1|Ann Baker|Labor|50.00"_qs}},
                   {u"SalesOrder"_qs,
                    {u"RefNumber"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.FilledQuantity"_qs},
                    {u"SO-1|Widget|2"_qs, u"SO-1|Labor|1"_qs}}}},
        {.name = "item_receipt_against_an_order_in_another_case",
         .runs = {{u"Purchase Order"_qs, u"PO Number,Vendor,Transaction Date,Item,Quantity,Rate\n"
                                         u"PO-1,Acme Supply,03/01/2026,Widget,4,2.50\n"_qs},
                  {u"Item Receipt"_qs,
                   u"RefNumber,Vendor,Transaction Date,Items Item,Items Qty,Items Cost,Receive Against PO #\n"
                   u"R-1,ACME SUPPLY,03/05/2026,widget ,4,2.50,po-1 \n"_qs}},
         .lastStatuses = {kLookupImported},
         .books = {{u"PurchaseOrder"_qs, {u"RefNumber"_qs, u"ItemLine.FilledQuantity"_qs}, {u"PO-1|4"_qs}},
                   {u"ItemReceipt"_qs,
                    {u"RefNumber"_qs, u"VendorName"_qs, u"ItemLine.ItemName"_qs},
                    {u"R-1|Acme Supply|Widget"_qs}}},
         .seedItems = true},
        {.name = "payment_by_invoice_number_in_another_case",
         .runs = {{u"Invoice"_qs, u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
                                  u"INV-1,Ann Baker,03/01/2026,Widget,1,40.00\n"_qs},
                  {u"Receive Payment"_qs,
                   u"Check Number,Transaction Date,Apply to Invoice,Amount,Deposit To\n"
                   u"601,03/12/2026,inv-1 ,40.00,CHECKING\n"_qs,
                   {},
                   {u"/RECPAY3"_qs}}},
         .lastStatuses = {kLookupImported},
         .books = {{u"ReceivePayment"_qs,
                    {u"CustomerName"_qs, u"DepositToAccountName"_qs, u"TotalAmount"_qs},
                    {u"Ann Baker|Checking|40.00"_qs}}}},
        // A new job under a customer typed in another case is made under the customer's own name.
        {.name = "a_new_job_and_lines_keep_the_list_spelling",
         .runs = {{u"Invoice"_qs, u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
                                  u"K-1,Ann Baker,03/01/2026,Widget,1,10.00\n"_qs},
                  {u"Invoice"_qs, u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
                                  u"K-2,ann baker:Kitchen ,03/02/2026,widget ,1,10.00\n"_qs}},
         .lastStatuses = {kLookupImported},
         .books = {{u"Invoice"_qs,
                    {u"RefNumber"_qs, u"CustomerName"_qs, u"ItemLine.ItemName"_qs},
                    {u"K-1|Ann Baker|Widget"_qs, u"K-2|Ann Baker:Kitchen|Widget"_qs}},
                   {u"Customer"_qs, {u"FullName"_qs}, {u"Ann Baker"_qs, u"Ann Baker:Kitchen"_qs}}}},
        {.name = "check_accounts_keep_the_list_spelling",
         .runs = {{u"Check"_qs, u"RefNumber,Bank Account,Payee,Transaction Date,Expenses Account,Expenses Amount\n"
                                u"9,CHECKING ,Dana Lee,03/01/2026,payroll expenses,10.00\n"_qs}},
         .lastStatuses = {kLookupImported},
         .books = {{u"Check"_qs,
                    {u"RefNumber"_qs, u"BankAccountName"_qs, u"ExpenseLine.AccountName"_qs},
                    {u"9|Checking|Payroll Expenses"_qs}}}},
    };
}

// Holds no state of its own: whatever a test needs travels in its Case. The separate class gives
// these cases their own suite name.
class LookupCase : public ::testing::TestWithParam<Case> {};

// Runs once per entry of lookupCases(), so a failing spelling is reported under its own test and
// the other entries still run.
TEST_P(LookupCase, FindsTheRecordAndSavesItsSpelling)
{
    // A fatal gtest assertion ends only the function it stands in, so a statement added after this
    // call would still run when one fails inside it.
    runCase(GetParam());
}

// ValuesIn copies the cases, so the temporary vector may go. gtest needs the names from paramName
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ReferencesAndNames, LookupCase, ::testing::ValuesIn(lookupCases()), paramName);

} // namespace
} // namespace hvn::batch
