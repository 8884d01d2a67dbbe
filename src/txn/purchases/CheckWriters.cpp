// Checks and employee checks: one record kind, two tables. The check finds its payee in any
// name list (a new one becomes a vendor) and starts its address from the payee's record; the
// employee check makes a new payee an employee and takes its address from the cells alone.
#include "txn/purchases/PurchaseWriters.h"

#include "session/CrossReference.h"
#include "settings/Options.h"
#include "txn/purchases/PurchaseTable.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

// Both specs share these strings, so a changed text reaches checks and employee checks alike. They
// are set up at program start and the specs on first call, so a spec must not be asked for from
// another file's static initialiser.
const QString kCheck = QStringLiteral("Check");
const QString kChecks = QStringLiteral("Checks  ");
const QString kBankAccount = QStringLiteral("Bank Account");

// The address step stays behind the payee step because a check's address starts from the payee's
// record. Currency comes directly after the bank account although it shares number 7 with Exchange
// Rate.
const std::array<HeaderStep, 9> kCheckHeader{{
    {1, u"Bank Account", u"BankAccountName", C::Text, W::Always, &makeBankAccount, nullptr},
    {7, u"Currency", nullptr, C::Text, W::MultiCurrency, nullptr, &accountCurrencyStep},
    {2, u"Payee", nullptr, C::Text, W::Always, nullptr, &checkPayeeStep},
    {3, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {4, u"Is Tax Included", u"IsTaxIncluded", C::YesOrUnset, W::TaxIncluded, nullptr, nullptr},
    {5, nullptr, nullptr, C::Text, W::Always, nullptr, &toBePrintedStep},
    {6, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {7, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
    {8, nullptr, nullptr, C::Text, W::Always, nullptr, &checkAddressStep},
}};

constexpr LineStep kCheckExpense[] = {
    {10, &expenseAccountColumn},      {11, &expenseAmountColumn},   {12, &expenseMemoColumn},
    {13, &expenseClassColumn},        {14, &expenseCustomerColumn}, {15, &expenseBillableColumn},
    {16, &expenseSalesTaxCodeColumn}, {17, &purchaseTaxCodeColumn},
};

// Numbers belong to one table only: 25 is the amount here but the class in the card tables,
// because the extra amount column moves the class to 26.
constexpr LineStep kCheckItem[] = {
    {21, &purchaseItemColumn},           {22, &itemQtyColumn},          {23, &itemDescriptionColumn},
    {24, &costOrZeroAmountColumn},       {25, &itemAmountColumn},       {26, &itemClassColumn},
    {27, &itemCustomerColumn},           {28, &itemBillableColumn},     {29, &unitColumn},
    {30, &purchaseSiteAndSerialColumns}, {31, &itemSalesTaxCodeColumn}, {32, &purchaseTaxCodeColumn},
};

const PurchaseLines kCheckLines{kCheckExpense, &settings::Options::CheckColRow, kCheckItem, true};

// An employee check has no currency, tax-included or exchange rate entries, so the same
// toBePrintedStep that is 5 on a check is 4 here.
const std::array<HeaderStep, 6> kEmployeeHeader{{
    {1, u"Bank Account", u"BankAccountName", C::Text, W::Always, &makeBankAccount, nullptr},
    {2, u"Payee", nullptr, C::Text, W::Always, nullptr, &employeePayeeStep},
    {3, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {4, nullptr, nullptr, C::Text, W::Always, nullptr, &toBePrintedStep},
    {5, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {6, nullptr, nullptr, C::Text, W::Always, nullptr, &addressCellsStep},
}};

// The list ends at 15: neither tax code column of the check's expenses is taken.
constexpr LineStep kEmployeeExpense[] = {
    {10, &expenseAccountColumn}, {11, &expenseAmountColumn},   {12, &expenseMemoColumn},
    {13, &expenseClassColumn},   {14, &expenseCustomerColumn}, {15, &expenseBillableColumn},
};

// Under the use-amount option the field list offers "Items Amount" in place of "Items Cost".
constexpr LineStep kEmployeeItem[] = {
    {21, &purchaseItemColumn}, {22, &itemQtyColumn},   {23, &itemDescriptionColumn}, {24, &costOrZeroAmountColumn},
    {25, &itemAmountColumn},   {26, &itemClassColumn}, {27, &itemCustomerColumn},    {28, &itemBillableColumn},
};

// No option is named here, unlike the check's CheckColRow, so a change to that option does not
// carry over to employee checks.
const PurchaseLines kEmployeeLines{kEmployeeExpense, nullptr, kEmployeeItem, false};

} // namespace

const WriterSpec& checkSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s = purchaseSpec(QStringLiteral("WriteCheck"), kCheck, kChecks, kCheckHeader, kCheckLines, kBankAccount);
        // Set for checks only; the employee spec leaves this flag as purchaseSpec gives it.
        s.noLinesHint = true;
        return s;
    }();
    return spec;
}

const WriterSpec& employeeCheckSpec()
{
    // Both specs carry the record kind "Check"; the writer name is what tells them apart, along
    // with their header and line tables.
    static const WriterSpec spec = [] {
        WriterSpec s = purchaseSpec(QStringLiteral("WriteEmployeeCheck"), kCheck, kChecks, kEmployeeHeader, kEmployeeLines,
                                    kBankAccount);
        return s;
    }();
    return spec;
}

// With VendAcctNoMap at 1 the vendor account map is asked for before the writer starts, whatever
// bValidate says, so a validating call loads it as well. Any other value goes straight to the
// writer.
bool WriteCheck(WriterEnv& env, bool bValidate)
{
    if (env.options.VendAcctNoMap == 1) {
        // The status callback is optional, so it is tested before the call.
        if (env.status)
            env.status(QStringLiteral("Loading vendor account numbers from QuickBooks."));
        // The cross reference lives only inside this block and is gone before runWriter starts.
        // Its result is dropped on purpose: a failed load does not stop the checks from being
        // written.
        session::CrossReference xref(session::SessionContext{env.app, env.prompter, {}, {}}, env.options);
        (void)xref.GetVendNameAcctMap(); // reports its own failure
    }
    return runWriter(checkSpec(), env, bValidate);
}

// Employee checks never ask for the vendor account map, even with the option set.
bool WriteCheckEmployee(WriterEnv& env, bool bValidate)
{
    return runWriter(employeeCheckSpec(), env, bValidate);
}

} // namespace hvn::txn
