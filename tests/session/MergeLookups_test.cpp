/*
 * Runs the merge's mapped::CrossReference on top of MergeLookups, which supplies its tables from
 * the company file. Options set before the load decide by which column a value is looked up, and a
 * miss is written to the shared log.
 */
#include "SessionFixture.h"
#include "mapped/Lookups.h"
#include "session/MergeLookups.h"
#include "core/TxnLog.h"

namespace hvn::session::test {

// The merge's lookups against a real company file, through the session's loaders.
class MergeLookupsTest : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        add(app->Customers(), QStringLiteral("Acme Corp"), {{u"AccountNumber", u"AC-100"}});
        // Sorts behind the other customer and into the open last slice, so the split load must
        // reach the end of the alphabet.
        add(app->Customers(), QStringLiteral("Zzzzzzzzz Last"), {{u"AccountNumber", u"Z-9"}});
        add(app->Vendors(), QStringLiteral("Paper Mill"), {{u"AccountNumber", u"pm-5"}});
        addAccount(QStringLiteral("Bank Fees"), objlib::Expense, QStringLiteral("Fees Charged"), QStringLiteral("6100"));
    }

    core::TxnLog log;
};

TEST_F(MergeLookupsTest, CustomerAccountNumbersBecomeNamesAndMissesAreReported)
{
    // Makes the customer values in the import stand for account numbers instead of names.
    options.chkCustAcctNoMap.checked = true;
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "name slices" : "one query");
        // The log outlives the loop, and the count of one line below holds for a single pass.
        log.clear();
        MergeLookups source(context(), options, QStringLiteral("US"));
        mapped::CrossReference xref(options, &source, log);
        xref.loadTables(QStringLiteral("Invoice"), split);
        EXPECT_EQ(xref.lookup(QStringLiteral("Customer"), QStringLiteral(" ac-100 ")), QStringLiteral("Acme Corp"));
        EXPECT_EQ(xref.lookup(QStringLiteral("Customer"), QStringLiteral("Z-9")), QStringLiteral("Zzzzzzzzz Last"));
        EXPECT_EQ(xref.lookup(QStringLiteral("Customer"), QStringLiteral("NO-SUCH")), QString());
        EXPECT_TRUE(xref.exceptionsOccurred());
        // Three lookups, one miss, one line: hits log nothing.
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(MergeLookupsTest, AccountsByDescriptionAndVendorsByName)
{
    // With this option the account is found by its description, "Fees Charged".
    options.AcctXRef = true;
    options.chkNoAddVendors.checked = true;
    MergeLookups source(context(), options, QStringLiteral("US"));
    mapped::CrossReference xref(options, &source, log);
    xref.loadTables(QStringLiteral("Bill"), false);
    EXPECT_EQ(xref.lookup(QStringLiteral("Expenses Account"), QStringLiteral("fees charged")), QStringLiteral("Bank Fees"));
    EXPECT_EQ(xref.lookup(QStringLiteral("Vendor"), QStringLiteral("PAPER MILL")), QStringLiteral("Paper Mill"));
    EXPECT_FALSE(xref.exceptionsOccurred());
}

} // namespace hvn::session::test
