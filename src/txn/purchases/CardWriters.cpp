// Credit-card charges and credits: a card account, a payee found in any name list or made a
// vendor, the address from the cells. A charge groups on reference and payee; a credit on the
// reference, a blank payee continuing it.
#include "txn/purchases/PurchaseWriters.h"

#include "settings/Options.h"
#include "txn/purchases/PurchaseTable.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

// An entry either names a field to fill or leaves it null and hands the cell to a step function,
// as Payee does. The numbers neither identify an entry nor give its place: Currency and Exchange
// Rate both carry 7, and Currency stands second, between 1 and 2. The array size must follow the
// entries, since a size too large compiles and leaves empty entries at the end.
const std::array<HeaderStep, 9> kChargeHeader{{
    {1, u"Credit Card Account", u"CreditCardAccountName", C::Text, W::Always, &makeCreditCardAccount, nullptr},
    {7, u"Currency", nullptr, C::Text, W::MultiCurrency, nullptr, &accountCurrencyStep},
    {2, u"Payee", nullptr, C::Text, W::Always, nullptr, &vendorPayeeStep},
    {3, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {4, u"Is Tax Included", u"IsTaxIncluded", C::YesOrUnset, W::TaxIncluded, nullptr, nullptr},
    {5, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumberCellStep},
    {6, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {7, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
    {8, nullptr, nullptr, C::Text, W::Always, nullptr, &addressCellsStep},
}};

// The purchase tax code column serves both halves of a charge, as 17 here and as 30 among the
// items, so the step number tells which half was at work. The customer goes through
// expenseCustomerAlwaysColumn, where the credit and the checks use expenseCustomerColumn.
constexpr LineStep kChargeExpense[] = {
    {10, &expenseAccountColumn},      {11, &expenseAmountColumn},         {12, &expenseMemoColumn},
    {13, &expenseClassColumn},        {14, &expenseCustomerAlwaysColumn}, {15, &expenseBillableColumn},
    {16, &expenseSalesTaxCodeColumn}, {17, &purchaseTaxCodeColumn},
};

// Item numbers start at 21, clear of the expense numbers 10 to 17.
constexpr LineStep kChargeItem[] = {
    {21, &costItemColumn},         {22, &itemQtyColumn},         {23, &itemDescriptionColumn},    {24, &costRateColumn},
    {25, &itemClassColumn},        {26, &itemCustomerColumn},    {27, &partSiteAndSerialColumns}, {28, &itemBillableColumn},
    {29, &itemSalesTaxCodeColumn}, {30, &purchaseTaxCodeColumn},
};

// The credit's lines name the same CreditCardColRow option, so a change to that option's meaning
// reaches both card kinds.
const PurchaseLines kChargeLines{kChargeExpense, &settings::Options::CreditCardColRow, kChargeItem, true};

// Without "Is Tax Included" the later entries number one lower than the charge's: the reference is
// 4 instead of 5, the address 7 instead of 8. The address step differs too, so the two tables
// cannot be merged by renumbering.
const std::array<HeaderStep, 8> kCreditHeader{{
    {1, u"Credit Card Account", u"CreditCardAccountName", C::Text, W::Always, &makeCreditCardAccount, nullptr},
    {6, u"Currency", nullptr, C::Text, W::MultiCurrency, nullptr, &accountCurrencyStep},
    {2, u"Payee", nullptr, C::Text, W::Always, nullptr, &vendorPayeeStep},
    {3, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {4, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumberCellStep},
    {5, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {6, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
    {7, nullptr, nullptr, C::Text, W::Always, nullptr, &addressCellsClearLine5Step},
}};

// 16 is left out because the credit has no expense sales tax code column. The purchase tax code
// keeps 17, so a number means the same column here as in the charge.
constexpr LineStep kCreditExpense[] = {
    {10, &expenseAccountColumn},  {11, &expenseAmountColumn},   {12, &expenseMemoColumn},     {13, &expenseClassColumn},
    {14, &expenseCustomerColumn}, {15, &expenseBillableColumn}, {17, &purchaseTaxCodeColumn},
};

// The gaps at 27 and 29 are the charge's site and serial column and its sales tax code column,
// which the credit lacks.
constexpr LineStep kCreditItem[] = {
    {21, &costItemColumn},  {22, &itemQtyColumn},      {23, &itemDescriptionColumn}, {24, &costRateColumn},
    {25, &itemClassColumn}, {26, &itemCustomerColumn}, {28, &itemBillableColumn},    {30, &purchaseTaxCodeColumn},
};

const PurchaseLines kCreditLines{kCreditExpense, &settings::Options::CreditCardColRow, kCreditItem, true};

} // namespace

const WriterSpec& creditCardChargeSpec()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const WriterSpec spec = purchaseSpec(QStringLiteral("WriteCreditCardCharge"), QStringLiteral("CreditCardCharge"),
                                                QStringLiteral("CreditCardCharges  "), kChargeHeader, kChargeLines,
                                                QStringLiteral("Credit Card Account"));
    return spec;
}

const WriterSpec& creditCardCreditSpec()
{
    static const WriterSpec spec = [] {
        // The spec is const once the lambda returns, so a setting for credits alone has to be made
        // on this copy.
        WriterSpec s = purchaseSpec(QStringLiteral("WriteCreditCardCredit"), QStringLiteral("CreditCardCredit"),
                                    QStringLiteral("CreditCardCredits  "), kCreditHeader, kCreditLines,
                                    QStringLiteral("Credit Card Account"));
        return s;
    }();
    return spec;
}

bool WriteCreditCardCharge(WriterEnv& env, bool bValidate)
{
    return runWriter(creditCardChargeSpec(), env, bValidate);
}

bool WriteCreditCardCredit(WriterEnv& env, bool bValidate)
{
    return runWriter(creditCardCreditSpec(), env, bValidate);
}

} // namespace hvn::txn
