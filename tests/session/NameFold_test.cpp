/*
 * Stores a set of awkward names through many different managers and tables, then asks each for the
 * same list of spellings. Every lookup is described by a pair of functions, one that stores a name
 * and one that returns the name found, and a single loop compares the result with what foldKey
 * predicts. The loop opens a new company file for each lookup and clears the fixture's own tables,
 * so no lookup sees another's records. To cover a new lookup, add one more pair to a list.
 */
#include "SessionFixture.h"
#include "core/Text.h"
#include "mapping/CompanyTables.h"
#include "objlib/CurrencySetup.h"
#include "objlib/records/NameKey.h"
#include "session/TxnLookups.h"
#include "session/XRefTable.h"
#include <functional>

// Every lookup of a name or a reference finds what foldKey says it should: the fold decides,
// each lookup only agrees with it, whatever case, blanks, "ß" or dotless "ı" the name is asked in.

namespace hvn::session::test {

namespace {

// Stored as they are; each asked for in the spellings below.
const QStringList kStored = {QStringLiteral("Straße"), QStringLiteral("Anıl Ltd"), QStringLiteral("MiXed Co"),
                             QStringLiteral("Kelvin"), QStringLiteral("Moss"),     QStringLiteral("Σίσυφος"),
                             QStringLiteral("İzmir")};
// Holds hits and deliberate misses. "STRASSE" finds nothing, since the fold keeps "ß" apart from
// "ss", and "Straße " finds its name only where the lookup trims what it is asked.
const QStringList kAsked = {
    QStringLiteral("STRASSE"),
    QStringLiteral("strasse"),
    QStringLiteral("STRAßE"),
    QStringLiteral("straße"),
    QStringLiteral("Straße "),
    QStringLiteral("ANIL LTD"),
    QStringLiteral("anil ltd"),
    QStringLiteral("anıl ltd"),
    QStringLiteral("ANıL LTD"),
    QStringLiteral("mixed co"),
    QStringLiteral("MIXED CO"),
    QStringLiteral("MiXed Co "),
    QStringLiteral("MiXed Co"),
    QStringLiteral("Mixed"),
    // Letters whose fold is not their upper or lower case: the Kelvin sign, long s, final sigma,
    // dotted capital I.
    QStringLiteral("\u212Aelvin"),
    QStringLiteral("KELVIN"),
    QStringLiteral("MOſS"),
    QStringLiteral("moss"),
    QStringLiteral("ΣΊΣΥΦΟΣ"),
    QStringLiteral("σίσυφοσ"),
    QStringLiteral("İZMİR"),
    QStringLiteral("izmir"),
    // For the references below: a stored blank is part of the reference.
    QStringLiteral("kit 9 "),
    QStringLiteral("KIT 9"),
    QStringLiteral("Kit 9"),
};
// References are stored as typed, a trailing blank and all.
const QStringList kStoredRefs = kStored + QStringList{QStringLiteral("Kit 9 ")};

} // namespace

// The helpers come in pairs, one storing and one finding. Where a lookup gives no name back, as
// with a price or an exchange rate, the finding helper works out which stored name was hit.
class NameFold : public SessionFixture {
protected:
    // Describes one lookup under test. The functions capture the fixture, so a Lookup must not
    // outlive its test.
    struct Lookup {
        const char* what;
        bool trims; // the lookup trims what it is asked, before the fold
        // Points at one of the lists at the top, which live as long as the program.
        const QStringList* stored;
        std::function<void(const QString& stored)> store;
        // The stored name found, or a null text.
        std::function<QString(const QString& asked)> find;
    };

    // A miss arrives as a null record and becomes a null text, the same value that the loop
    // expects when no stored name matches.
    static QString nameOf(const objlib::RecordPtr& r, const char16_t* member = u"FullName")
    {
        return r ? r->text(QStringView(member)) : QString();
    }

    static QString found(objlib::ListManager& m, const QString& asked) { return nameOf(m.Find(asked)); }

    void saveInvoice(const QString& ref)
    {
        objlib::TxnManager& m = app->Invoices();
        // Empties the manager's list of what an earlier call left in it before a new record is
        // made.
        m.Clear();
        objlib::RecordPtr inv = m.New();
        inv->set(u"CustomerName", QStringLiteral("Jones"));
        inv->set(u"RefNumber", ref);
        inv->ItemLines().Add().set(u"ItemName", QStringLiteral("Consulting"));
        ASSERT_TRUE(m.Save(inv)) << m.Errors().messages().join(u';').toStdString();
    }

    // Runs once for each stored reference in the same file. The customer and the service item are
    // made on the first call only, and before the invoice that names them.
    void storeInvoice(const QString& ref)
    {
        if (!app->Customers().Find(QStringLiteral("Jones"))) {
            add(app->Customers(), QStringLiteral("Jones"));
            addService(QStringLiteral("Consulting"), 50);
        }
        saveInvoice(ref);
    }

    // Reports a failed query as a test failure, so it cannot pass for a plain miss. Item counts
    // from 1 and is read only when the query returned something.
    static QString refOf(objlib::TxnManager& m, bool ok)
    {
        EXPECT_TRUE(ok) << m.Errors().messages().join(u';').toStdString();
        return ok && m.Count() > 0 ? m.Item(1)->text(u"RefNumber") : QString();
    }

    // Puts every stored item into the one level "Special", which the first call creates and later
    // calls extend.
    void storeLevelItem(const QString& item)
    {
        addService(item, 10);
        objlib::PriceLevelManager& levels = app->PriceLevels();
        objlib::RecordPtr level = levels.Find(QStringLiteral("Special"));
        if (!level)
            level = levels.Add(QStringLiteral("Special"), true, QStringLiteral("PerItem"));
        level->PriceLevelItems().AddPriceLevelItem(item, 7.25);
        ASSERT_TRUE(levels.Save(level)) << levels.Errors().messages().join(u';').toStdString();
        // The customer names the level, so it is added after the level has been saved, and only
        // once.
        if (!app->Customers().Find(QStringLiteral("Buyer")))
            add(app->Customers(), QStringLiteral("Buyer"), {{u"PriceLevelName", u"Special"}});
    }

    // Works like storeInvoice, but the item stands on the charge itself instead of on a line.
    void storeCharge(const QString& ref)
    {
        if (!app->Customers().Find(QStringLiteral("Jones"))) {
            add(app->Customers(), QStringLiteral("Jones"));
            addService(QStringLiteral("Consulting"), 50);
        }
        objlib::TxnManager& m = app->StatementCharges();
        m.Clear();
        objlib::RecordPtr charge = m.New();
        charge->set(u"CustomerName", QStringLiteral("Jones"));
        charge->set(u"RefNumber", ref);
        charge->set(u"ItemName", QStringLiteral("Consulting"));
        charge->set(u"Quantity", 1.0);
        ASSERT_TRUE(m.Save(charge)) << m.Errors().messages().join(u';').toStdString();
    }

    // Builds the table anew from the current currencies on each ask. The answer is the currency's
    // name even when the code is searched, which is why the lookup by code stores the same text as
    // both.
    QString currencyOf(const QString& asked, mapping::LookupColumn column) const
    {
        return mapping::CurrencyTable(currencies, true).currencyName(asked, column);
    }

    // The price lookup returns only a price, so the item is inferred: no price means a miss, and
    // otherwise it is the stored name with the same key as the one asked.
    QString levelItem(const QString& asked)
    {
        SessionContext ctx = context();
        if (RetrievePriceLevelPrice(ctx, QStringLiteral("Buyer"), asked, 100).isEmpty())
            return {};
        for (const QString& s : kStored)
            if (objlib::sameNameKey(s, asked))
                return s;
        // Equals no stored name, so a price given for an unknown item fails the comparison instead
        // of looking like a miss.
        return QStringLiteral("a price for no stored item");
    }

    // Each lookup in a new file of those facts, asked for every spelling: it finds the stored name
    // the fold joins with what is asked, and no other.
    void expectEachFinds(const std::vector<Lookup>& lookups, const objlib::CompanyFileFacts& facts)
    {
        for (const Lookup& l : lookups) {
            SCOPED_TRACE(l.what);
            // Starts from a new file and empty tables; without this, names stored for the previous
            // lookup could answer for this one.
            open(facts);
            xref.reset();
            currencies.clear();
            for (const QString& s : *l.stored)
                l.store(s);
            for (const QString& asked : kAsked) {
                SCOPED_TRACE(asked.toStdString());
                // Trimming comes first, as in the lookup itself. Asked "Straße ", a trimming
                // lookup is expected to find "Straße" and the others nothing. The references store
                // "Kit 9 ", so "kit 9 " finds it and "KIT 9" does not.
                const QString key = objlib::foldKey(l.trims ? core::trim(asked) : asked);
                // Stays null when no key matches, so misses are checked as strictly as hits.
                QString expected;
                for (const QString& s : *l.stored)
                    if (objlib::foldKey(s) == key)
                        expected = s;
                EXPECT_EQ(l.find(asked), expected);
            }
        }
    }

    // The currency on file that a rate given by its name or code goes to, by that member; a null
    // text when none takes it. Each ask gives a rate of its own.
    QString currencyTakingRate(const QString& asked, const char16_t* member)
    {
        // Finds the currency by its effect: a rate unlike any given before is set through the
        // asked name or code, and the currency that now carries it is the one that was hit.
        objlib::CompanyFile& file = *app->companyFile();
        QString error;
        // The first rate is 2, then 3 and so on. Whole numbers of this size are exact in a double,
        // so the comparison with == below is reliable.
        const double rate = ++rates;
        // A refusal counts as a miss; the error text is not looked at.
        if (!objlib::CurrencyRules::setCurrencyRate(file.db(), file.facts(), asked, rate, &error))
            return QString();
        objlib::ListManager& m = app->Currencies();
        // Reads the list again so that the records carry the rate just set.
        m.Clear();
        EXPECT_TRUE(m.QueryAll());
        for (int i = 1; i <= m.Count(); ++i)
            if (m.Item(i)->number(u"ExchangeRate") == rate)
                return m.Item(i)->text(QStringView(member));
        return QStringLiteral("a rate given to no currency");
    }

    // Two columns, to match the two-cell rows that the lookup of names appends.
    XRefTable xref{2};
    // Not reset between lookups, so no rate repeats within a test.
    int rates = 1;
    std::vector<mapping::CurrencyDef> currencies;
};

TEST_F(NameFold, EveryLookupFindsWhatTheFoldSays)
{
    // Each entry gives a label for the trace, whether the lookup trims, the stored list, and the
    // storing and finding functions. The flag must match what the lookup really does, or the
    // expected name for a spelling with an outer blank comes out wrong.
    const std::vector<Lookup> lookups = {
        {"account", false, &kStored, [this](const QString& s) { addAccount(s, objlib::Expense, {}, {}); },
         [this](const QString& a) { return found(app->Accounts(), a); }},
        {"item", false, &kStored, [this](const QString& s) { addService(s); },
         [this](const QString& a) { return found(app->Items(), a); }},
        {"sales tax item", false, &kStored,
         [this](const QString& s) {
        objlib::RecordPtr r = app->Items().AddSalesTax(s, {}, 5, {});
        EXPECT_TRUE(app->Items().Save(r)) << app->Items().Errors().messages().join(u';').toStdString();
         },
         [this](const QString& a) { return found(app->Items(), a); }},
        {"customer", false, &kStored, [this](const QString& s) { add(app->Customers(), s); },
         [this](const QString& a) { return found(app->Customers(), a); }},
        {"vendor", false, &kStored, [this](const QString& s) { add(app->Vendors(), s); },
         [this](const QString& a) { return found(app->Vendors(), a); }},
        {"terms", false, &kStored,
         [this](const QString& s) {
        objlib::RecordPtr r = app->Terms().Add(s, true, 30);
        EXPECT_TRUE(app->Terms().Save(r)) << app->Terms().Errors().messages().join(u';').toStdString();
         },
         [this](const QString& a) { return found(app->Terms(), a); }},
        {"price level", false, &kStored,
         [this](const QString& s) {
        objlib::RecordPtr r = app->PriceLevels().Add(s, true, QStringLiteral("FixedPercentage"), -10);
        EXPECT_TRUE(app->PriceLevels().Save(r)) << app->PriceLevels().Errors().messages().join(u';').toStdString();
         },
         [this](const QString& a) { return found(app->PriceLevels(), a); }},
        {"item of a price level", false, &kStored, [this](const QString& s) { storeLevelItem(s); },
         [this](const QString& a) { return levelItem(a); }},
        {"reference in any case", false, &kStoredRefs, [this](const QString& s) { storeInvoice(s); },
         [this](const QString& a) {
        objlib::TxnManager& m = app->Invoices();
        // Clears the last ask's result, so that the first item read belongs to this query.
        m.Clear();
        return refOf(m, m.QueryAnyCase(a));
         }},
        {"open reference in any case", false, &kStoredRefs, [this](const QString& s) { storeInvoice(s); },
         [this](const QString& a) {
        objlib::TxnManager& m = app->Invoices();
        m.Clear();
        return refOf(m, m.QueryOpenAnyCase(a));
         }},
        {"statement charge by reference", false, &kStoredRefs, [this](const QString& s) { storeCharge(s); },
         [this](const QString& a) {
        objlib::TxnManager& m = app->StatementCharges();
        m.Clear();
        // The first charge handed over, as a payment's row takes it.
        if (!m.QueryOpenOfRef(QStringLiteral("jones"), a))
            return QStringLiteral("a failed lookup");
        // Only the first charge counts, and PeekPaid is asked for it only when the query found
        // one. An empty optional ends up as a miss.
        const auto charge = m.Count() > 0 ? m.PeekPaid(1) : std::nullopt;
        return charge ? charge->ref : QString();
         }},
        {"currency by name", true, &kStored, [this](const QString& s) { currencies.push_back({s, {}, {}}); },
         [this](const QString& a) { return currencyOf(a, mapping::LookupColumn::Name); }},
        {"currency by code", true, &kStored, [this](const QString& s) { currencies.push_back({s, s, {}}); },
         [this](const QString& a) { return currencyOf(a, mapping::LookupColumn::Code); }},
        {"cross-reference of names", true, &kStored, [this](const QString& s) { xref.append({s, {}}); },
         [this](const QString& a) {
        // A negative row means that nothing matched, and it must not be used to read a cell.
        const int row = xref.find(a, 0);
        return row < 0 ? QString() : xref.cell(row, 0);
         }},
    };
    expectEachFinds(lookups, objlib::CompanyFileFacts{});
    // The rows above test something: the fold tells these apart and joins those.
    EXPECT_NE(objlib::foldKey(QStringLiteral("STRASSE")), objlib::foldKey(QStringLiteral("Straße")));
    // The expected names come from the same foldKey that is under test, so a fold that joined too
    // much or too little could still agree with the lookups. Fixed pairs like this one pin the
    // fold itself.
    EXPECT_NE(objlib::foldKey(QStringLiteral("ANIL")), objlib::foldKey(QStringLiteral("Anıl")));
    EXPECT_EQ(objlib::foldKey(QStringLiteral("STRAßE")), objlib::foldKey(QStringLiteral("straße")));
    EXPECT_NE(objlib::foldKey(QStringLiteral("Kit 9 ")), objlib::foldKey(QStringLiteral("Kit 9")));
    EXPECT_EQ(objlib::foldKey(QStringLiteral("\u212Aelvin")), objlib::foldKey(QStringLiteral("Kelvin")));
    EXPECT_EQ(objlib::foldKey(QStringLiteral("MOſS")), objlib::foldKey(QStringLiteral("Moss")));
    EXPECT_EQ(objlib::foldKey(QStringLiteral("σίσυφοσ")), objlib::foldKey(QStringLiteral("Σίσυφος")));
    EXPECT_TRUE(prompter.asked().empty());
}

// The currencies of a multicurrency company file, found by their name or their code as the
// exchange rate given to one on file finds them.
TEST_F(NameFold, TheCurrenciesOnFileAreFoundByWhatTheFoldSays)
{
    objlib::CompanyFileFacts multicurrency;
    // Must be set before the files are opened, because every lookup gets its new file from these
    // facts.
    multicurrency.prefs.MultiCurrencyOn = true;
    int codes = 0;
    expectEachFinds(
        {
            {"currency on file by name", false, &kStored, [this](const QString& s) { add(app->Currencies(), s); },
             [this](const QString& a) { return currencyTakingRate(a, u"FullName"); }},
            {"currency on file by code", false, &kStored,
             [&](const QString& s) {
        // The name is a running "Currency 1", "Currency 2" and so on, which none of the spellings
        // asked can match, so a hit can only come from the code. The counter is captured by
        // reference, which holds because expectEachFinds calls the function before it returns.
        add(app->Currencies(), QStringLiteral("Currency %1").arg(++codes), {{u"CurrencyCode", s}});
             },
             [this](const QString& a) { return currencyTakingRate(a, u"CurrencyCode"); }},
        },
        multicurrency);
}

} // namespace hvn::session::test
