/*
 * Checks how list records are saved, refused, looked up and queried, and how their stored JSON is
 * read back. A test adds a record through the `ListManager` of its kind, saves it, and compares
 * what a later `Find`, query or `ListStore` read gives with what was saved; a refused save is read
 * from the errors on the manager and on the record. Three tests also change rows with SQL between
 * the save and the read, so there the order save, change, read is what is being tested. The name
 * folding test at the end needs no company file and runs without the fixture.
 */
#include "CompanyFixture.h"
#include "objlib/records/NameKey.h"
#include "objlib/store/ListStore.h"

#include <sqlite3.h>

namespace hvn::objlib::test {

namespace {
const QString NameExists = QStringLiteral("Name specified already exists on file");
}

using namespace Qt::StringLiterals;
using Lists = CompanyFixture;

// One saved customer holds the name, and each row then tries it in another kind or letter case.
// The last row is the customer list itself, so the same refusal must come from within a kind as
// across kinds.
TEST_F(Lists, NameListsShareOneNameSpaceWithTheExactClashText)
{
    addList(app->Customers(), QStringLiteral("Acme Supply"));
    struct Case {
        ListManager* m;
        QString name;
    };
    const std::vector<Case> cases = {
        {&app->Vendors(), QStringLiteral("Acme Supply")},   {&app->Vendors(), QStringLiteral("ACME supply")},
        {&app->Employees(), QStringLiteral("acme SUPPLY")}, {&app->OtherNames(), QStringLiteral("Acme Supply")},
        {&app->Customers(), QStringLiteral("Acme Supply")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m->def().kind.toStdString() + " " + c.name.toStdString());
        RecordPtr r = c.m->Add(c.name);
        EXPECT_FALSE(c.m->Save(r));
        // A single error is required, so the clash may not be reported once for each list that
        // shares the names.
        ASSERT_EQ(c.m->Errors().Count(), 1);
        EXPECT_EQ(c.m->Errors().Item(1).Message, NameExists);
        ASSERT_EQ(r->Errors().Count(), 1);
        EXPECT_EQ(r->Errors().Item(1).Message, NameExists);
        // The id stays empty after a refusal, which is how a caller tells that the record never
        // reached the file.
        EXPECT_EQ(r->ListID(), QString());
    }
    // Other lists have name spaces of their own.
    addList(app->Classes(), QStringLiteral("Acme Supply"));
}

// The limit counts one level of the name, the part between colons, and differs by list: a customer
// name of 41 characters saves and one of 42 does not, an item name of 31 saves and one of 32 does
// not.
TEST_F(Lists, EachLevelOfANameKeepsItsListsLimit)
{
    // The parent of the `Acme Supply:` row has to exist, or that save would be refused for a
    // missing customer and not for the length of its last level.
    addList(app->Customers(), QStringLiteral("Acme Supply"));
    struct Case {
        ListManager* m;
        QString name;
        bool saved;
    };
    const std::vector<Case> cases = {
        {&app->Customers(), QString(41, u'C'), true},
        {&app->Customers(), QString(42, u'C'), false},
        {&app->Customers(), QStringLiteral("Acme Supply:") + QString(42, u'J'), false},
        {&app->Vendors(), QString(42, u'V'), false},
        {&app->Items(), QString(31, u'I'), true},
        {&app->Items(), QString(32, u'I'), false},
        {&app->Classes(), QString(32, u'K'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m->def().kind.toStdString() + " " + c.name.toStdString());
        RecordPtr r = c.m->Add(c.name);
        EXPECT_EQ(c.m->Save(r), c.saved);
        if (!c.saved) {
            ASSERT_EQ(c.m->Errors().Count(), 1);
            // Only the part of the message common to the lists is compared.
            EXPECT_TRUE(c.m->Errors().Item(1).Message.contains(QStringLiteral("is too long for the")));
            EXPECT_EQ(r->ListID(), QString());
        }
    }
}

// The parent can be given as an argument of its own or inside the full name before the colon. Both
// forms are refused while the customer is missing, and the save does not make the customer on the
// way.
TEST_F(Lists, AJobNeedsItsCustomer)
{
    RecordPtr job = app->Customers().Add(QStringLiteral("Kitchen"), true, QStringLiteral("Missing Customer"));
    EXPECT_FALSE(app->Customers().Save(job));
    ASSERT_GE(app->Customers().Errors().Count(), 1);
    EXPECT_TRUE(app->Customers().Errors().Item(1).Message.contains(u"Customer \"Missing Customer\""));

    RecordPtr byFullName = app->Customers().Add(QStringLiteral("Missing Customer:Kitchen"));
    EXPECT_FALSE(app->Customers().Save(byFullName));
    EXPECT_EQ(app->Customers().Find(QStringLiteral("Missing Customer:Kitchen")), nullptr);

    addList(app->Customers(), QStringLiteral("Baker"));
    RecordPtr ok = addList(app->Customers(), QStringLiteral("Kitchen"), QStringLiteral("Baker"));
    EXPECT_EQ(ok->FullName(), QStringLiteral("Baker:Kitchen"));
    // Sublevel counts the parents above a record: a customer has 0, its job 1.
    EXPECT_EQ(ok->integer(u"Sublevel"), 1);
}

// Letter case is ignored beyond ASCII, but accents are kept: `ÉCOLE DUPRÉ` finds `École Dupré`,
// while `Ecole Dupre` finds nothing. U+1E9E is the capital sharp s, which has to match the small
// one in the stored name.
TEST_F(Lists, FindIgnoresLetterCaseInAnyScriptAndFindsInactiveRecords)
{
    addList(app->Customers(), QStringLiteral("École Dupré"));
    addList(app->Customers(), QStringLiteral("Straße"), {}, false);
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("école dupré"), QStringLiteral("École Dupré")},
        {QStringLiteral("ÉCOLE DUPRÉ"), QStringLiteral("École Dupré")},
        {QStringLiteral("STRA\u1E9EE"), QStringLiteral("Straße")},
        {QStringLiteral("straße"), QStringLiteral("Straße")},
    };
    for (const auto& [asked, stored] : cases) {
        SCOPED_TRACE(asked.toStdString());
        app->Customers().Clear();
        RecordPtr r = app->Customers().Find(asked);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->FullName(), stored);
    }
    // The record was added as inactive; `Find` must still give it, with its state intact, since
    // the caller decides what to do with an inactive record.
    EXPECT_FALSE(app->Customers().Find(QStringLiteral("straße"))->IsActive());
    EXPECT_EQ(app->Customers().Find(QStringLiteral("Ecole Dupre")), nullptr);
}

// A record's stored JSON is decoded from its bytes; bytes that are no UTF-8 (written by another
// program) read as text reads them, each bad sequence a replacement character.
TEST_F(Lists, StoredTextReadsAsTextWhateverItsBytes)
{
    // The third and fourth rows are not valid UTF-8. The byte ff can't occur in it at all, and c3
    // opens a sequence of two bytes whose second is missing, so each gives one U+FFFD beside the
    // intact digits.
    const struct {
        const char* label;
        const char* phone; // the stored bytes of the phone, as a hex literal of SQL
        QString read;
    } cases[] = {
        {"plain", "'35352d30313030'", QStringLiteral("55-0100")},
        {"accented", "'c3a9636f6c65'", QStringLiteral("\u00e9cole")},
        {"a broken sequence", "'35ff35'", QStringLiteral("5\uFFFD5")},
        {"a sequence cut short", "'35c3'", QStringLiteral("5\uFFFD")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RecordPtr r = addList(app->Customers(), QString::fromLatin1(c.label));
        // `X` is a marker: stored in the JSON as `"X"` with its quotes, it gives the SQL below a
        // unique place to put the raw bytes.
        r->set(u"Phone", QStringLiteral("X"));
        ASSERT_TRUE(app->Customers().Save(r));
        sqlite3* h = nullptr;
        // A plain SQLite connection of its own writes the bytes, so they do not pass through the
        // library's encoding.
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &h), SQLITE_OK);
        // A hex literal is a blob, and casting it to TEXT keeps its bytes unchecked, which is how
        // invalid UTF-8 gets into the column. The outer cast keeps the whole value text.
        const QByteArray sql = QByteArray("UPDATE list_record SET data = CAST(replace(data, '\"X\"', '\"' || CAST(x")
                             + c.phone + " AS TEXT) || '\"') AS TEXT) WHERE full_name = '" + c.label + "'";
        EXPECT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        // This proves that one row matched the name, not that the marker was found in it; the
        // comparison of the phone below shows that.
        EXPECT_EQ(sqlite3_changes(h), 1);
        sqlite3_close(h);
        app->Customers().Clear();
        const RecordPtr back = app->Customers().Find(QString::fromLatin1(c.label));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->text(u"Phone"), c.read);
    }
}

// A few members read from a record's stored text are what its decoded record holds, whatever
// form the text is in; the columns' members (full name, active, id) come from the row as there.
TEST_F(Lists, AFewMembersReadFromTheStoredTextAreWhatTheRecordHolds)
{
    RecordPtr baker = addList(app->Customers(), u"Baker"_s);
    baker->set(u"SalesTaxCodeName", u"Tax"_s);
    baker->set(u"Phone", u"55-0100"_s);
    ASSERT_TRUE(app->Customers().Save(baker));
    addList(app->Customers(), u"Job 1"_s, u"Baker"_s);
    addList(app->Customers(), u"Gone"_s, {}, false);
    // These three are saved with the marker `X` or an ordinary layout first, then each is
    // rewritten by SQL into one of the forms described below.
    for (const char* name : {"Moved", "Broken", "Mistyped"}) {
        RecordPtr r = addList(app->Customers(), QString::fromLatin1(name));
        r->set(u"Phone", u"X"_s);
        ASSERT_TRUE(app->Customers().Save(r));
    }
    // Text the reader of a few members leaves to the whole decoding: the members not first, a
    // byte that is no UTF-8, a number where text belongs.
    ASSERT_TRUE(execSql("UPDATE list_record SET data = json_object('s', json('{}'), 'm', json_extract(data, '$.m')) "
                        "WHERE full_name = 'Moved'"));
    // The phone becomes a 5 followed by the byte ff, still inside its JSON quotes.
    ASSERT_TRUE(execSql("UPDATE list_record SET data = CAST(replace(data, '\"X\"', '\"5' || CAST(x'ff' AS TEXT) "
                        "|| '\"') AS TEXT) WHERE full_name = 'Broken'"));
    // The replacement takes the quotes away too, so the phone is the JSON number 5 and no longer a
    // string.
    ASSERT_TRUE(execSql("UPDATE list_record SET data = replace(data, '\"X\"', '5') WHERE full_name = 'Mistyped'"));
    app->Customers().Clear();

    Db& db = app->companyFile()->db();
    const ListKindDef& def = *listKind(u"Customer");
    const ShapeDef& shape = def.shape;
    // The positions in this array are the positions in `v` later: `v[0]` is the tax code. The
    // final -1 stands for no member and must leave its value unset, not fail the call.
    const int wanted[] = {shape.indexOf(u"SalesTaxCodeName"),
                          shape.indexOf(u"Phone"),
                          shape.indexOf(u"FullName"),
                          shape.indexOf(u"IsActive"),
                          shape.indexOf(u"ListID"),
                          shape.indexOf(u"Name"),
                          -1};
    // Read once, then again as kept, in another order and with one more member.
    const int again[] = {shape.indexOf(u"Name"), shape.indexOf(u"ListID"), shape.indexOf(u"Email"),
                         shape.indexOf(u"SalesTaxCodeName")};
    // A misspelt name would give a negative index and an unset value, so the comparison below
    // would not test the member meant.
    for (const int at : again)
        ASSERT_GE(at, 0);
    // `baker:JOB 1` is spelt unlike the stored name on purpose: the store is asked by folded key,
    // so the spelling must not matter.
    for (const QString& name : {u"Baker"_s, u"baker:JOB 1"_s, u"Gone"_s, u"Moved"_s, u"Broken"_s, u"Mistyped"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString fold = foldKey(name);
        Value v[std::size(wanted)];
        Value w[std::size(again)];
        QString full;
        // The two reads of a few members come before the whole record is asked for in this loop,
        // and the second follows the first so that it meets what the first one kept. `Email` is
        // new to it and has to be fetched all the same.
        ASSERT_TRUE(ListStore::peekMembers(db, def, fold, wanted, v, &full));
        ASSERT_TRUE(ListStore::peekMembers(db, def, fold, again, w));
        const Record* whole = ListStore::peekRecord(db, def, fold);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(full, whole->FullName());
        // The loop stops one short because the last index is -1, which can't be passed to `at`;
        // its value is checked separately.
        for (std::size_t i = 0; i + 1 < std::size(wanted); ++i)
            EXPECT_EQ(v[i], whole->at(wanted[i])) << shape.at(wanted[i]).name.toStdString();
        EXPECT_FALSE(v[std::size(wanted) - 1].isSet());
        for (std::size_t i = 0; i < std::size(again); ++i)
            EXPECT_EQ(w[i], whole->at(again[i])) << shape.at(again[i]).name.toStdString();
    }
    Value v[std::size(wanted)];
    // A name with no row gives false, which sets it apart from a found record whose members are
    // unset.
    EXPECT_FALSE(ListStore::peekMembers(db, def, foldKey(u"Nobody"_s), wanted, v));

    // A member kept from an earlier read gives way to a save of the record.
    ASSERT_TRUE(ListStore::peekMembers(db, def, foldKey(u"Baker:Job 1"_s), wanted, v));
    // The job's tax code is empty although its customer Baker has `Tax`: a stored member is read
    // as the record's own, with nothing taken from the parent.
    EXPECT_EQ(v[0].text(), u""_s);
    RecordPtr job = app->Customers().Find(u"Baker:Job 1"_s);
    ASSERT_NE(job, nullptr);
    job->set(u"SalesTaxCodeName", u"Non"_s);
    ASSERT_TRUE(app->Customers().Save(job)) << app->Customers().Errors().messages().join(u';').toStdString();
    // The key is folded from another spelling than in the read before the save, so both must lead
    // to the same kept entry, now holding the new value.
    ASSERT_TRUE(ListStore::peekMembers(db, def, foldKey(u"baker:job 1"_s), wanted, v));
    EXPECT_EQ(v[0].text(), u"Non"_s);
}

// Each parent is saved before its child, and may be named in any letter case (`east`) or by its
// full name (`East:North`). Depot has two parents above it, so its Sublevel is 2.
TEST_F(Lists, LevelsAreMadeOneByOneUnderTheirParents)
{
    addList(app->Classes(), QStringLiteral("East"));
    addList(app->Classes(), QStringLiteral("North"), QStringLiteral("east"));
    RecordPtr c = addList(app->Classes(), QStringLiteral("Depot"), QStringLiteral("East:North"));
    EXPECT_EQ(c->FullName(), QStringLiteral("East:North:Depot"));
    EXPECT_EQ(c->integer(u"Sublevel"), 2);
    ASSERT_NE(app->Classes().Find(QStringLiteral("EAST:north:depot")), nullptr);
}

// The record's own row already holds the name `Baker`, so the clash check has to leave that row
// out when a found record is saved again.
TEST_F(Lists, AFoundRecordSavesInPlaceWithoutClashingWithItself)
{
    addList(app->Customers(), QStringLiteral("Baker"));
    RecordPtr found = app->Customers().Find(QStringLiteral("baker"));
    found->setIsActive(false);
    found->BillAddress().set(u"City", QStringLiteral("Leeds"));
    ASSERT_TRUE(app->Customers().Save(found)) << app->Customers().Errors().messages().join(u';').toStdString();
    RecordPtr again = app->Customers().Find(QStringLiteral("Baker"));
    EXPECT_FALSE(again->IsActive());
    EXPECT_EQ(again->BillAddress().text(u"City"), QStringLiteral("Leeds"));
    // The same id shows that the row was updated, not replaced by a new one.
    EXPECT_EQ(again->ListID(), found->ListID());
}

// Each save below follows finds whose answers the connection keeps; what the next find gives
// must be what the file holds, for the name written and for every other name.
TEST_F(Lists, FindsAfterASaveGiveWhatTheFileHolds)
{
    ListManager& customers = app->Customers();
    addList(customers, QStringLiteral("Acme"));
    addList(customers, QStringLiteral("Beta"));
    // These finds prepare the kept answers, misses as well as hits. A miss for `Zed` kept past the
    // save below would hide the new customer.
    ASSERT_NE(customers.Find(QStringLiteral("acme")), nullptr);
    ASSERT_NE(customers.Find(QStringLiteral("beta")), nullptr);
    EXPECT_EQ(customers.Find(QStringLiteral("Zed")), nullptr);
    EXPECT_EQ(app->Vendors().Find(QStringLiteral("Zed")), nullptr);

    // A new name: found at once, in its kind and in its name space.
    addList(customers, QStringLiteral("Zed"));
    ASSERT_NE(customers.Find(QStringLiteral("zed")), nullptr);
    // The vendor is refused because the customer holds the name, yet a vendor lookup must still
    // find nothing: the name space is shared, but `Find` answers for its own kind.
    RecordPtr vendor = app->Vendors().Add(QStringLiteral("ZED"));
    EXPECT_FALSE(app->Vendors().Save(vendor));
    EXPECT_EQ(app->Vendors().Find(QStringLiteral("Zed")), nullptr);

    // A changed record: its new members; the others as they were.
    RecordPtr acme = customers.Find(QStringLiteral("Acme"));
    acme->set(u"Phone", QStringLiteral("555-0100"));
    ASSERT_TRUE(customers.Save(acme)) << customers.Errors().messages().join(u';').toStdString();
    EXPECT_EQ(customers.Find(QStringLiteral("ACME"))->text(u"Phone"), QStringLiteral("555-0100"));
    // Saving Acme must neither lose Beta nor give it Acme's phone.
    EXPECT_EQ(customers.Find(QStringLiteral("Beta"))->text(u"Phone"), QString());
    EXPECT_EQ(customers.Find(QStringLiteral("Zed"))->FullName(), QStringLiteral("Zed"));

    // A renamed record: gone under its old name, found under the new one, and the old name free.
    RecordPtr beta = customers.Find(QStringLiteral("Beta"));
    // A rename sets `Name`, the record's own level; the full name is refused as a member to set.
    beta->set(u"Name", QStringLiteral("Gamma"));
    ASSERT_TRUE(customers.Save(beta)) << customers.Errors().messages().join(u';').toStdString();
    EXPECT_EQ(customers.Find(QStringLiteral("beta")), nullptr);
    ASSERT_NE(customers.Find(QStringLiteral("gamma")), nullptr);
    EXPECT_EQ(customers.Find(QStringLiteral("gamma"))->ListID(), beta->ListID());
    // A vendor can take `Beta` only if the rename gave it up in the shared name space, not just
    // among customers.
    addList(app->Vendors(), QStringLiteral("Beta"));

    // A write behind the library's back is seen too.
    ASSERT_TRUE(execSql("UPDATE list_record SET data = json_set(data, '$.m.Phone', '555-0199') "
                        "WHERE fold_key = 'acme'"));
    // Acme was last read with 555-0100, so an answer kept past the SQL write would show that
    // number here.
    EXPECT_EQ(customers.Find(QStringLiteral("Acme"))->text(u"Phone"), QStringLiteral("555-0199"));
    expectBooksAddUp();
}

// An item that names an account not on file is refused, with the missing account named in the
// message.
TEST_F(Lists, ReferencesOfListRecordsAreChecked)
{
    RecordPtr item = app->Items().AddServiceSalesOrPurchase(QStringLiteral("Labour"), {}, {}, 40,
                                                            QStringLiteral("No Such Account"), {});
    EXPECT_FALSE(app->Items().Save(item));
    ASSERT_EQ(app->Items().Errors().Count(), 1);
    EXPECT_TRUE(app->Items().Errors().Item(1).Message.contains(u"Account \"No Such Account\""));

    // The pending record is what an error handler walks.
    ASSERT_EQ(app->Items().Count(), 1);
    EXPECT_EQ(app->Items().Item(1)->Errors().Count(), 1);
}

// Covers a range of names, a query by account type and one by kind of terms. `Item` counts from 1,
// so `Item(2)` is the last of two.
TEST_F(Lists, QueriesByTypeAndRangeAndTermsKind)
{
    addList(app->Vendors(), QStringLiteral("Apex"));
    addList(app->Vendors(), QStringLiteral("Bolt"));
    addList(app->Vendors(), QStringLiteral("Zinc"));
    // The range has to ignore letter case: compared by character code, the small o of `Bolt` would
    // sort after the capital Z of the upper bound and Bolt would drop out. Zinc lies past the
    // bound either way.
    ASSERT_TRUE(app->Vendors().QueryRange(QStringLiteral("A"), QStringLiteral("BZZZZZZZ")));
    ASSERT_EQ(app->Vendors().Count(), 2);
    EXPECT_EQ(app->Vendors().Item(2)->FullName(), QStringLiteral("Bolt"));

    ASSERT_TRUE(app->Accounts().QueryByType(AccountsReceivable));
    ASSERT_EQ(app->Accounts().Count(), 1);
    EXPECT_EQ(app->Accounts().Item(1)->FullName(), QStringLiteral("Accounts Receivable"));
    EXPECT_EQ(app->EnumToText(app->Accounts().Item(1)->integer(u"AccountType"), 7), QStringLiteral("Accounts Receivable"));

    RecordPtr net30 = app->Terms().Add(QStringLiteral("Net 30"), true, 30);
    ASSERT_TRUE(app->Terms().Save(net30));
    ASSERT_TRUE(app->Terms().QueryAll(1));
    EXPECT_EQ(app->Terms().Count(), 1);
    // The count falls from 1 to 0 without a `Clear` between the queries, so a query replaces the
    // results of the one before it.
    ASSERT_TRUE(app->Terms().QueryAll(2));
    EXPECT_EQ(app->Terms().Count(), 0);
}

// A price of 0 passed to the add call leaves `SalesPrice` unset, while setting 0.0 on the record
// marks it as set. The difference has to survive the save and the read back, as must a false that
// was set and a cost that never was.
TEST_F(Lists, MembersKeepTheirUnsetStateApartFromZeroAndFalse)
{
    RecordPtr item = app->Items().AddServiceSalesOrPurchase(QStringLiteral("Free"), {}, {}, 0, QStringLiteral("Sales"), {});
    EXPECT_FALSE(item->isSet(u"SalesPrice"));
    item->set(u"SalesPrice", 0.0);
    item->set(u"IsPurchase", false);
    ASSERT_TRUE(app->Items().Save(item));
    RecordPtr back = app->Items().Find(QStringLiteral("Free"));
    EXPECT_TRUE(back->isSet(u"SalesPrice"));
    EXPECT_EQ(back->number(u"SalesPrice"), 0.0);
    EXPECT_TRUE(back->isSet(u"IsPurchase"));
    EXPECT_FALSE(back->isSet(u"PurchaseCost"));
    back->unset(u"SalesPrice");
    EXPECT_FALSE(back->isSet(u"SalesPrice"));
}

// Three wrong sets: a member that does not exist, text where an amount belongs, and a member that
// can't be set directly. Each returns false at once and is also remembered by the record.
TEST_F(Lists, WrongMembersAreRefusedAtSave)
{
    RecordPtr r = app->Customers().Add(QStringLiteral("Typo Ltd"));
    EXPECT_FALSE(r->set(u"CustomerNmae", QStringLiteral("x")));
    EXPECT_FALSE(r->set(u"CreditLimit", QStringLiteral("lots")));
    EXPECT_FALSE(r->set(u"FullName", QStringLiteral("Other")));
    // The name alone would be acceptable; the save fails on the remembered errors, one for each
    // refused set, so a caller that ignores the result of `set` still learns of them.
    EXPECT_FALSE(app->Customers().Save(r));
    EXPECT_EQ(app->Customers().Errors().Count(), 3);
    EXPECT_EQ(app->Customers().Find(QStringLiteral("Typo Ltd")), nullptr);
}

// A folded name is the caller's own: folding the next name, as a lookup does between finding a
// row and decoding its record, leaves it as it was.
TEST(ListStoreFold, AFoldedNameOutlivesTheNextFold)
{
    // Bound by reference on purpose: if `foldKey` handed out a buffer it reuses, the next fold
    // would change `first` to `zed traders`. A result returned by value lives as long as the
    // reference, so the test holds for that form.
    const QString& first = foldKey(QStringLiteral("Acme Supply"));
    const QString second = foldKey(QStringLiteral("Zed Traders"));
    EXPECT_EQ(first, QStringLiteral("acme supply"));
    EXPECT_EQ(second, QStringLiteral("zed traders"));
}

} // namespace hvn::objlib::test
