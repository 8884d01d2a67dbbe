// Every command-line switch through start-up: the flag, box or value it sets in the options, and
// the caption it adds to an import type's field list (or the type it adds to the list of types).
// A row wired to the wrong flag sets another flag, or leaves the caption out.
#include "WizardTestSupport.h"
#include "support/QStringPrint.h"

#include <map>
#include <memory>

using namespace hvn;
using namespace hvn::shell;
using hvn::shell::testing::WizardWorld;
using settings::Options;

namespace {

// The rows are filled by position, so a new field belongs at the end or every row has to change. A
// null member skips its check: {"/EMPLXREF", &Options::EmplXRef} tests the flags alone. The
// members are pointers to members, so that one row can read the same option from two Options
// objects, one started with the switch and one without.
struct SwitchRow {
    const char* arg;                            // "%1" stands for a folder that exists
    // When null, the switch is expected to leave every flag in kFlags false, as for /USE_MC.
    bool Options::*flag = nullptr;              // set by the switch
    settings::CheckBox Options::*box = nullptr; // ticked by the switch
    // Needs `expected` beside it, just as `caption` needs `type`: the test reads the second
    // whenever the first is set.
    QString Options::*value = nullptr;          // takes the switch's value...
    const char* expected = nullptr;             // ...this one ("%1": the folder)
    const char* type = nullptr;                 // whose field list...
    const char* caption = nullptr;              // ...takes this caption only with the switch
    const char* offers = nullptr;               // the import type the switch adds to the list
    // Both the start-up with the switch and the plain one it is compared with use this country, so
    // a difference between them comes from the switch and not from the country.
    const char* country = "US";
};

// Every flag of the options a switch can set, to see that a row sets its own and no other.
const std::pair<const char*, bool Options::*> kFlags[] = {
    {"ShowPOBill", &Options::ShowPOBill},
    {"ShowInvoiceSO", &Options::ShowInvoiceSO},
    {"ShowInvoiceCreditMemo", &Options::ShowInvoiceCreditMemo},
    {"ShowEmplCheck", &Options::ShowEmplCheck},
    {"UseAmount", &Options::UseAmount},
    {"JEDebitCredit", &Options::JEDebitCredit},
    {"BillColRow", &Options::BillColRow},
    {"CheckColRow", &Options::CheckColRow},
    {"CreditCardColRow", &Options::CreditCardColRow},
    {"CustCompany", &Options::CustCompany},
    {"ItemAcct", &Options::ItemAcct},
    {"TimeRate", &Options::TimeRate},
    {"CustomFields", &Options::CustomFields},
    {"EmplXRef", &Options::EmplXRef},
    {"AcctXRef", &Options::AcctXRef},
    {"JEName", &Options::JEName},
    {"NonUSARAccount", &Options::NonUSARAccount},
    {"RecPayAutoApply", &Options::RecPayAutoApply},
    {"AddrLine5", &Options::AddrLine5},
    {"RecPay3", &Options::RecPay3},
    {"CustomerFillParent", &Options::CustomerFillParent},
    {"SaveExcel2003File", &Options::SaveExcel2003File},
    {"LogError", &Options::LogError},
    {"NoReq", &Options::NoReq},
    {"RecPay2", &Options::RecPay2},
};

// A flag named here must also stand in kFlags, because the test walks kFlags and compares with the
// row; a flag missing there would never be checked. The /JE_DEBITCREDIT row, for one, expects its
// flag true, its box ticked, and "Debit (+) or Credit(-) *" in the "Journal Entry" fields only
// with the switch.
const SwitchRow kSwitches[] = {
    {"/POBILL=1", &Options::ShowPOBill, nullptr, nullptr, nullptr, nullptr, nullptr, "Purchase Order with Bill"},
    {"/INVOICESO=1", &Options::ShowInvoiceSO, nullptr, nullptr, nullptr, nullptr, nullptr, "Invoice Link Sales Order"},
    {"/INVOICECREDITMEMO", &Options::ShowInvoiceCreditMemo, nullptr, nullptr, nullptr, nullptr, nullptr,
     "Invoice Credit Memo"},
    {"/EMPLCHECK=1", &Options::ShowEmplCheck, nullptr, nullptr, nullptr, nullptr, nullptr, "Check (Employee)"},
    {"/USE_AMOUNT", &Options::UseAmount, nullptr, nullptr, nullptr, "Check", "Items Amount"},
    {"/JE_DEBITCREDIT", &Options::JEDebitCredit, &Options::chkJE_DebitCredit, nullptr, nullptr, "Journal Entry",
     "Debit (+) or Credit(-) *"},
    {"/BILLCOLROW", &Options::BillColRow, &Options::chkBillColRow, nullptr, nullptr, "Bill", "Expenses Account15"},
    {"/CHECKCOLROW", &Options::CheckColRow, &Options::chkCheckColRow, nullptr, nullptr, "Check", "Expenses Account15"},
    {"/CREDITCARDCOLROW", &Options::CreditCardColRow, nullptr, nullptr, nullptr, "Credit Card Charge", "Expenses Account15"},
    {"/CUST_COMPANY", &Options::CustCompany, &Options::chkCust_Company, nullptr, nullptr, "Invoice", "Customer Resale No"},
    {"/ITEMACCT", &Options::ItemAcct, nullptr, nullptr, nullptr, "Invoice", "Item Account *"},
    {"/TIME_RATE", &Options::TimeRate, nullptr, nullptr, nullptr, "Time Tracking", "WageExpenseAccount"},
    {"/CUSTOMFIELDS", &Options::CustomFields, &Options::chkCustomFields},
    {"/EMPLXREF", &Options::EmplXRef},
    {"/ACCTXREF", &Options::AcctXRef, &Options::chkAcctXRef},
    {"/LOG_FILE=%1", nullptr, nullptr, &Options::LogFileFolder, "%1"},
    {"/JE_NAME", &Options::JEName, nullptr, nullptr, nullptr, "Journal Entry", "JE Name Type *"},
    {"/NON_US_ARACCOUNT", &Options::NonUSARAccount, nullptr, nullptr, nullptr, "Invoice", "AR Account", nullptr, "UK"},
    {"/RECPAY_AUTOAPPLY", &Options::RecPayAutoApply, nullptr, nullptr, nullptr, "Receive Payment", "Auto Apply"},
    {"/ADDR_LINE5", &Options::AddrLine5, nullptr, nullptr, nullptr, "Invoice", "BillTo Line5"},
    {"/JE_OFFSET_ACCOUNT=Suspense", nullptr, nullptr, &Options::JEOffsetAccount, "Suspense"},
    {"/RECPAY3", &Options::RecPay3, nullptr, nullptr, nullptr, "Receive Payment", "Apply to Invoice *"},
    {"/CUSTOMER_FILL_PARENT", &Options::CustomerFillParent},
    {"/SAVE_EXCEL2003_FILE", &Options::SaveExcel2003File},
    {"/LOG_ERROR", &Options::LogError},
    {"/USE_MC", nullptr, nullptr, nullptr, nullptr, "Invoice", "Exchange Rate", nullptr, "UK"},
    {"/NOREQ", &Options::NoReq}, // the marks go when the mapping grid is built
    {"/RECPAY2", &Options::RecPay2},
    {"/BROWSE_PATH=%1", nullptr, nullptr, &Options::BrowsePath, "%1"},
    {"/XL_SHEET=Sheet2", nullptr, nullptr, &Options::XLSheetSwitch, "Sheet2"},
};

// Text without "%1" passes through unchanged, so every row can go through here. With the folder
// /tmp/a, "/LOG_FILE=%1" becomes "/LOG_FILE=/tmp/a" and the expected "%1" becomes "/tmp/a".
QString filled(const char* text, const QString& folder)
{
    return QString::fromUtf8(text).replace(QStringLiteral("%1"), folder);
}

} // namespace

TEST(SwitchTable, EachSwitchSetsItsOwnFlagBoxValueAndCaption)
{
    // Has to outlive the loop, as the switches that take a folder are given this one, and it is
    // deleted with the object.
    QTemporaryDir folder;
    std::map<QString, WizardWorld*> plain; // a start-up without switches per country
    // Owns the worlds that `plain` only points to. The vector may move its unique_ptrs as it
    // grows, but the worlds themselves stay where they are, so the pointers in the map stay good.
    std::vector<std::unique_ptr<WizardWorld>> keep;
    // Starts a world the first time a country is asked for and hands out the same one afterwards:
    // all the "US" rows share one, the "UK" rows another. ASSERT_ macros need a function returning
    // void, so a failed Init() is only recorded here.
    const auto plainIn = [&](const QString& country) -> WizardWorld& {
        if (!plain.count(country)) {
            objlib::CompanyFileFacts facts;
            facts.Country = country;
            keep.push_back(std::make_unique<WizardWorld>(QStringList{}, facts));
            EXPECT_TRUE(keep.back()->wizard->Init());
            plain[country] = keep.back().get();
        }
        return *plain[country];
    };
    for (const SwitchRow& row : kSwitches) {
        SCOPED_TRACE(row.arg);
        const QString country = QString::fromLatin1(row.country);
        objlib::CompanyFileFacts facts;
        facts.Country = country;
        // A new world for each row, so that no switch can lean on what an earlier one set.
        WizardWorld w({filled(row.arg, folder.path())}, facts);
        // Ends the whole test, not just this row; the prompter's texts show what start-up asked or
        // reported.
        ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
        const Options& on = w.options();
        const Options& off = plainIn(country).options();
        // Pointers to members are compared, not names: for /NOREQ the comparison below is true at
        // NoReq alone, and the other 24 flags have to be false. A switch that sets a second flag
        // fails at that flag, which the inner trace names.
        for (const auto& [name, flag] : kFlags) {
            SCOPED_TRACE(name);
            // Without this a flag that is on by default would look as if the switch had set it.
            EXPECT_FALSE(off.*flag);
            EXPECT_EQ(on.*flag, flag == row.flag);
        }
        if (row.box) {
            // The brackets are needed: the member dot binds tighter than `.*`, so without them
            // `.checked` would be looked up on the pointer `row.box`.
            EXPECT_TRUE((on.*row.box).checked);
            EXPECT_FALSE((off.*row.box).checked);
        }
        if (row.value) {
            // The same folder fills the argument and the expected text, so the value must come
            // through start-up unchanged.
            EXPECT_EQ(on.*row.value, filled(row.expected, folder.path()));
            EXPECT_TRUE((off.*row.value).isEmpty());
        }
        if (row.caption) {
            const QString type = QString::fromLatin1(row.type);
            const QString caption = QString::fromUtf8(row.caption);
            // contains() on a string list wants the whole caption, so "Expenses Account15" is not
            // met by "Expenses Account1". For the column-group switches given without a count, it
            // shows that the list runs to group 15.
            EXPECT_TRUE(w.wizard->fieldListCaptions(type).contains(caption))
                << w.wizard->fieldListCaptions(type).join(u'|').toStdString();
            // The plain start-up must lack the caption, or its presence above would prove nothing
            // about the switch.
            EXPECT_FALSE(plainIn(country).wizard->fieldListCaptions(type).contains(caption));
        }
        if (row.offers) {
            const QString type = QString::fromLatin1(row.offers);
            EXPECT_TRUE(on.cboTxnType.entries.contains(type));
            // The type has to be missing without the switch, so that the entry found above is
            // known to come from it.
            EXPECT_FALSE(off.cboTxnType.entries.contains(type));
        }
    }
}

// A column-group switch's count is the number of groups its list takes.
TEST(SwitchTable, ColumnGroupCountReachesTheFieldList)
{
    // The count 3 differs from the 15 groups listed when the switch has no count, so a count that
    // gets lost on the way shows.
    WizardWorld w({QStringLiteral("/BILLCOLROW=3")});
    ASSERT_TRUE(w.wizard->Init());
    const QStringList bill = w.wizard->fieldListCaptions(QStringLiteral("Bill"));
    EXPECT_TRUE(bill.contains(QStringLiteral("Expenses Billable3")));
    // The third group is there and the fourth is not, which pins the number from both sides: a
    // count of 2 fails the line above, a count of 4 fails this one.
    EXPECT_FALSE(bill.contains(QStringLiteral("Expenses Account4")));
}
