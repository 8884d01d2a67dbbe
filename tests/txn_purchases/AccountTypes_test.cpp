// An account cell naming an account of the wrong type: the company file refuses the transaction
// and its rows carry that refusal; nothing is saved.
#include "txn_purchases/VendorFixture.h"
#include "txn/purchases/PurchaseWriters.h"

namespace hvn::txn::test {

namespace {

// Runs five purchase imports through one parameterized test, each with a single row that names an
// existing account of an unfit type. A case holds what differs between the kinds: the import type,
// the writer's spec, the captions and the account; the rest of the row is shared. The spec is kept
// as a function pointer and called only inside the test, so building the table calls no writer
// code.
struct WrongAccountCase {
    const char* importType;
    const char* kind;
    const WriterSpec& (*spec)();
    const char* partyCaption;
    const char* accountCaption;
    const char* account;
};

const WrongAccountCase kCases[] = {
    {"Bill", "Bill", &billSpec, "Vendor", "AP Account", "Checking"},
    {"Vendor Credit", "VendorCredit", &vendorCreditSpec, "Vendor", "AP Account", "Sales"},
    {"Check", "Check", &checkSpec, "Payee", "Bank Account", "Sales"},
    {"Credit Card Charge", "CreditCardCharge", &creditCardChargeSpec, "Payee", "Credit Card Account", "Checking"},
    {"Credit Card Credit", "CreditCardCredit", &creditCardCreditSpec, "Payee", "Credit Card Account", "Sales"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// failures then show "Bill" rather than raw bytes.
void PrintTo(const WrongAccountCase& c, std::ostream* os)
{
    *os << c.importType;
}

class AccountTypes : public VendorFixture, public ::testing::WithParamInterface<WrongAccountCase> {};

TEST_P(AccountTypes, ARowNamingAnAccountOfTheWrongTypeGetsTheRefusal)
{
    const WrongAccountCase& c = GetParam();
    {
        use(QString::fromLatin1(c.importType), c.spec());
        fg3 = mappedGrid({u"RefNumber"_qs, QString::fromLatin1(c.partyCaption), QString::fromLatin1(c.accountCaption),
                          u"Expenses Account"_qs, u"Expenses Amount"_qs},
                         {{u"T-1"_qs, u"Acme"_qs, QString::fromLatin1(c.account), u"Payroll Expenses"_qs, u"10"_qs}});

        EXPECT_TRUE(importKind());

        EXPECT_TRUE(all(QString::fromLatin1(c.kind)).empty());
        const QStringList statuses = rowStatuses();
        ASSERT_EQ(statuses.size(), 1);
        EXPECT_NE(statuses[0], kImportedStatus);
        EXPECT_TRUE(
            statuses[0].contains(QStringLiteral("The account \"%1\" is of type").arg(QString::fromLatin1(c.account))))
            << statuses[0].toStdString();
        EXPECT_TRUE(exceptionsOccurred);
        // The account named keeps its type: the writer made nothing of it.
        const objlib::RecordPtr named = app->Accounts().Find(QString::fromLatin1(c.account));
        ASSERT_NE(named, nullptr);
    }
    expectBooksAddUp();
}

// Without a name generator the tests are numbered by position, Bill being 0, so reordering kCases
// renames them.
INSTANTIATE_TEST_SUITE_P(EachKind, AccountTypes, ::testing::ValuesIn(kCases));

} // namespace

} // namespace hvn::txn::test
