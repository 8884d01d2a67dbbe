// The duplicate rules on a temporary company file: the name a party cell stands for after a
// clash, and which old transactions replace may delete.
#include "objlib/CompanyFixture.h"
#include "support/QStringPrint.h"
#include "txn/common/Duplicates.h"

namespace hvn::txn::test {

namespace {

class DuplicatesTest : public objlib::test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        addList(app->Customers(), u"Harbor"_qs);
        addList(app->Vendors(), u"Harbor_1"_qs);
        addList(app->Customers(), u"Quay"_qs);
        addList(app->Employees(), u"Quay_1"_qs);
        addList(app->Vendors(), u"Acme"_qs);
        addList(app->Vendors(), u"Zenith"_qs);
        addItem(u"Widget"_qs);
    }

    objlib::RecordPtr bill(const QString& vendor, const QString& ref)
    {
        objlib::TxnManager& m = app->Bills();
        m.Clear();
        objlib::RecordPtr b = m.New();
        b->set(u"VendorName", vendor);
        b->set(u"RefNumber", ref);
        objlib::Line& l = b->ItemLines().Add();
        l.set(u"ItemName", u"Widget"_qs);
        l.set(u"Amount", core::Money::fromDouble(5));
        EXPECT_TRUE(m.Save(b)) << m.Errors().messages().join(u';').toStdString();
        return b;
    }
};

TEST_F(DuplicatesTest, APartyIsComparedUnderTheNameItsListSavedItWith)
{
    struct Case {
        QString cell;
        QString saved;
    };
    const std::vector<Case> cases = {
        {u"Acme"_qs, u"Acme"_qs},         // the vendor itself
        {u" ACME "_qs, u"Acme"_qs},       // as the list holds it
        {u"Harbor"_qs, u"Harbor_1"_qs},   // a customer's name: the vendor made on the clash
        {u"Quay"_qs, u"Quay_2"_qs},       // "_1" is an employee's too: the next one that is free
        {u"Newcomer"_qs, u"Newcomer"_qs}, // in no list yet
        {u""_qs, u""_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        EXPECT_EQ(savedPartyName(*app, u"Vendor"_qs, c.cell), c.saved);
    }
}

TEST_F(DuplicatesTest, ReplaceDeletesTheKeysOldTransactionsOfItsPartyOncePerImport)
{
    const objlib::RecordPtr acme = bill(u"Acme"_qs, u"B-1"_qs);
    const objlib::RecordPtr zenith = bill(u"Zenith"_qs, u"B-1"_qs);
    const objlib::RecordPtr other = bill(u"Acme"_qs, u"B-2"_qs);
    DuplicateLedger ledger;
    const DuplicateKey key{u"Bill"_qs, u"B-1"_qs, u"acme"_qs, {}};
    QStringList ids;
    QString error;

    ASSERT_TRUE(ledger.oldTransactions(app->Bills(), key, true, ids, error)) << error.toStdString();
    EXPECT_EQ(ids, QStringList{acme->TxnID()});
    ASSERT_TRUE(ledger.oldTransactions(app->Bills(), key, false, ids, error));
    EXPECT_EQ(ids.size(), 2) << "without parties, every bill of the reference";
    ASSERT_TRUE(ledger.oldTransactions(app->Bills(), DuplicateKey{u"Bill"_qs, u""_qs, u"Acme"_qs, {}}, false, ids, error));
    EXPECT_TRUE(ids.isEmpty()) << "never by a blank reference";

    // A bill this import saved under the key is none of the old ones.
    const objlib::RecordPtr fresh = bill(u"Acme"_qs, u"B-1"_qs);
    ledger.noteSaved(fresh->TxnID());
    ASSERT_TRUE(ledger.oldTransactions(app->Bills(), key, true, ids, error));
    EXPECT_EQ(ids, QStringList{acme->TxnID()});
    ledger.noteDeleted(key);
    ASSERT_TRUE(ledger.oldTransactions(app->Bills(), key, true, ids, error));
    EXPECT_TRUE(ids.isEmpty()) << "deleted once per import";
    EXPECT_TRUE(ledger.savedIds().contains(fresh->TxnID()));
    EXPECT_FALSE(ledger.savedIds().contains(other->TxnID()));
    EXPECT_FALSE(ledger.savedIds().contains(zenith->TxnID()));
}

} // namespace

} // namespace hvn::txn::test
