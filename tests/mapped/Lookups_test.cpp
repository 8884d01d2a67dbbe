/*
 * Checks how a merge judges cells that name list records: by name where new records are not to be
 * added, or by a key that is turned into the record's name. Each test sets options and the tables
 * of a fake company file, then runs populateFG3 through the fixture's merge. The outcome is read
 * from fg3, where a name that was not found leaves its cell empty and its row refused, and from
 * the log, which gets a line for the missing name. The tests also pin down which tables get loaded
 * for a transaction type, and that a table which cannot be loaded leaves the cells alone.
 */
#include "mapped/Lookups.h"

#include "MappedTestSupport.h"
#include "mapped/Merge.h"
#include "settings/Options.h"
#include "core/TxnLog.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hvn;
using mapped::XRefTable;
using mapped::test::Binding;

namespace {

// Holds what a test sets up beforehand and what it reads afterwards. The state outlives a single
// merge, so a test that merges repeatedly has to reset what the next case must not inherit.
struct LookupFixture : ::testing::Test {
    settings::Options options;
    core::TxnLog log;
    core::Grid fg3;
    mapped::test::FakeLookups lookups;

    // Maps each field to a file column of its own, named "c_" plus the field, so the file's
    // headings never equal the target fields. The rows give the cells in the order of the fields,
    // and the result lands in fg3.
    mapped::MergeResult merge(const QString& type, const QStringList& fields, const std::vector<QStringList>& rows)
    {
        QStringList names;
        std::vector<Binding> b;
        for (const QString& f : fields) {
            names.append(QStringLiteral("c_") + f);
            b.push_back({QStringLiteral("c_") + f, {}, {}});
        }
        const core::Grid fg1 = mapped::test::makeFg1(names, rows);
        const core::Grid fg2 = mapped::test::makeFg2(fields, b, fg1);
        // The options are handed over themselves, not as a copy: a failed load switches a setting
        // off, and the test for that reads it back here.
        mapped::MergeRun run{fg1, fg2, fg3, {type, fields, false, {}}, options, log, &lookups, false, nullptr, {}};
        return mapped::populateFG3(run);
    }
};

} // namespace

TEST_F(LookupFixture, DoNotAddItemsEmptiesAndReportsEachMissingNameOnce)
{
    options.chkNoAddItems.checked = true;
    lookups.items = XRefTable{{u"Widget"_qs, {u"W-1"_qs}}, {u"Gadget"_qs, {u""_qs}}};
    // "Nope" stands in the Item column of two rows and once under Item1. Only the Item column is
    // checked, and its repeated name is logged a single time.
    const auto r = merge(u"Invoice"_qs, {u"Item"_qs, u"Item1"_qs},
                         {{u"widget"_qs, u"Nope"_qs}, {u"Nope"_qs, u"x"_qs}, {u"Nope"_qs, u"y"_qs}});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.exceptionsOccurred);
    EXPECT_EQ(r.exceptionsCaption, u"Lists Missing in QuickBooks"_qs);
    EXPECT_EQ(fg3.text(1, 0), u"Widget"_qs); // the company file's spelling
    EXPECT_EQ(fg3.text(2, 0), QString());
    EXPECT_EQ(fg3.text(1, 1), u"Nope"_qs); // numbered columns are not looked up
    EXPECT_EQ(log.entries(), QStringList{u"Item Name\tNope\tItem does not exist in QuickBooks"_qs});
}

TEST_F(LookupFixture, MissingLinesOfEachKind)
{
    // set switches on the one option under test; line is the expected log entry, made of list,
    // name and reason with tabs between them.
    struct Case {
        const char* name;
        std::function<void(settings::Options&)> set;
        QString type, field, line;
    };
    // The same list can fail for two reasons. Both employee cases log under "Employee Number
    // XREF", yet one says the employee does not exist and the other that there is no cross
    // reference.
    const std::vector<Case> cases{
        {"item xref", [](auto& o) { o.ItemXRefField = u"Code"_qs; }, u"Bill"_qs, u"Items Item"_qs,
         u"Item XREF\tQ\tNo XREF for this item"_qs},
        {"account xref", [](auto& o) { o.AcctXRef = true; }, u"Bill"_qs, u"Expenses Account"_qs,
         u"Account Number XREF\tQ\tNo XREF for this account"_qs},
        {"no new accounts", [](auto& o) { o.chkNoAddAccounts.checked = true; }, u"Invoice"_qs, u"AR Account"_qs,
         u"Account Name\tQ\tAccount does not exist in QuickBooks"_qs},
        {"no new employees", [](auto& o) { o.chkNoAddEmployees.checked = true; }, u"Time Tracking"_qs, u"Name"_qs,
         u"Employee Number XREF\tQ\tEmployee does not exist in QuickBooks"_qs},
        {"employee xref", [](auto& o) { o.EmplXRef = true; }, u"Check"_qs, u"Payee"_qs,
         u"Employee Number XREF\tQ\tNo XREF for this employee"_qs},
        {"no new customers", [](auto& o) { o.chkNoAddCustomers.checked = true; }, u"Customer List"_qs, u"Customer Name"_qs,
         u"Customer Name\tQ\tCustomer does not exist in QuickBooks"_qs},
        {"customer xref", [](auto& o) { o.chkCustAcctNoMap.checked = true; }, u"Invoice"_qs, u"Customer"_qs,
         u"Customer Account Number\tQ\tNo XREF for this customer"_qs},
        {"no new vendors", [](auto& o) { o.chkNoAddVendors.checked = true; }, u"Vendor List"_qs, u"Vendor Name"_qs,
         u"Vendor Name\tQ\tVendor does not exist in QuickBooks"_qs},
        {"vendor xref", [](auto& o) { o.chkVendAcctNoMap.checked = true; }, u"Bill"_qs, u"Vendor"_qs,
         u"Vendor Account Number\tQ\tNo XREF for this vendor"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from default options so that the switch of the case before cannot add a lookup of
        // its own.
        options = settings::Options();
        c.set(options);
        // Every table is loaded and holds one record with empty keys, so "Q" is missing because
        // nothing matches it and not because a table could not be read.
        lookups.items = lookups.accounts = lookups.employees = lookups.customers = lookups.vendors = XRefTable{
            {u"Known"_qs, {u""_qs, u""_qs}}};
        ASSERT_TRUE(merge(c.type, {c.field}, {{u"Q"_qs}}).ok);
        EXPECT_EQ(fg3.text(1, 0), QString());
        EXPECT_EQ(log.entries(), QStringList{c.line});
        // The row goes nowhere without what its cell named.
        EXPECT_EQ(fg3.rowRefused(1), c.field + u" \"Q\": "_qs + c.line.section(u'\t', 2));
    }
}

// A sales-tax item is checked by name under "Do not add new items", in the item table where it
// lists the tax items (US files), else in a list of them read apart; a list that could not be
// read finds none. The item cross reference leaves it alone, as it has no custom-field value.
TEST_F(LookupFixture, SalesTaxItemsAreNoNewItemsEither)
{
    // Where the company's tax items are to be found: in the item table, in a list of their own, or
    // in a list that could not be read.
    enum Where { Listed, Apart, Unread };
    struct Case {
        const char* name;
        bool noAdd, xref;
        Where where;
        QString type, first, second; // the cells after the merge; empty: refused
    };
    // The first cell, "sales tax", takes the list's spelling "Sales Tax" when it is looked up and
    // stays as typed when it is not. The second, "Metro Tax", is in no table, so it survives only
    // where no check takes place. With the list unread both are refused.
    const Case cases[] = {
        {"do not add", true, false, Listed, u"Invoice"_qs, u"Sales Tax"_qs, {}},
        {"do not add, a sales receipt", true, false, Listed, u"Sales Receipt"_qs, u"Sales Tax"_qs, {}},
        {"item cross reference", false, true, Listed, u"Invoice"_qs, u"sales tax"_qs, u"Metro Tax"_qs},
        {"tax items apart", true, false, Apart, u"Invoice"_qs, u"Sales Tax"_qs, {}},
        {"tax items apart, a journal entry", true, false, Apart, u"Journal Entry"_qs, u"Sales Tax"_qs, {}},
        {"tax items apart, item cross reference", false, true, Apart, u"Invoice"_qs, u"sales tax"_qs, u"Metro Tax"_qs},
        {"tax items unread", true, false, Unread, u"Invoice"_qs, {}, {}},
        {"a list import", true, false, Listed, u"Customer List"_qs, u"sales tax"_qs, u"Metro Tax"_qs},
        {"a list import, tax items apart", true, false, Apart, u"Customer List"_qs, u"sales tax"_qs, u"Metro Tax"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options = settings::Options();
        options.chkNoAddItems.checked = c.noAdd;
        options.ItemXRefField = c.xref ? u"Code"_qs : QString();
        const mapped::XRefRow salesTax{u"Sales Tax"_qs, {u""_qs}};
        lookups.taxItems = c.where == Listed;
        // Widget carries "sales tax" as its key on purpose: if the item cross reference were
        // applied to this field, the first cell would turn into "Widget".
        lookups.items = XRefTable{{u"Widget"_qs, {u"sales tax"_qs}}};
        if (c.where == Listed)
            lookups.items->push_back(salesTax);
        // No value stands for a list that could not be read. It is also left empty where the item
        // table already has the tax items, as nothing should ask for it then.
        lookups.taxItemsApart = c.where == Apart ? std::optional(XRefTable{salesTax}) : std::nullopt;
        // The fake keeps adding to this record of loads, so it is emptied to count those of this
        // case alone.
        lookups.loaded.clear();
        log.clear();
        ASSERT_TRUE(merge(c.type, {u"Sales Tax Item"_qs}, {{u"sales tax"_qs}, {u"Metro Tax"_qs}}).ok);
        EXPECT_EQ(fg3.text(1, 0), c.first);
        EXPECT_EQ(fg3.text(2, 0), c.second);
        EXPECT_EQ(fg3.rowRefused(2).isEmpty(), !c.second.isEmpty()) << fg3.rowRefused(2).toStdString();
        EXPECT_EQ(log.entries().isEmpty(), !c.second.isEmpty());
        // Read apart only when the item table lacks them and "Do not add" asks for them.
        const bool readApart = std::ranges::count(lookups.loaded, u"tax items"_qs) == 1;
        // The read is expected even when it fails, so the unread case counts here too; list
        // imports never ask for it.
        EXPECT_EQ(readApart, c.noAdd && c.where != Listed && !c.type.contains(u"List"));
    }
}

TEST_F(LookupFixture, CrossReferenceKeysBecomeNames)
{
    options.AcctXRef = true;
    options.chkCustAcctNoMap.checked = true;
    lookups.accounts = XRefTable{{u"Expenses:Rent"_qs, {u"Office rent"_qs, u"6100"_qs}}};
    lookups.customers = XRefTable{{u"Acme:Job 1"_qs, {u"C-77"_qs}}};
    // The account is found by its description and the customer by its account number, both without
    // regard to case, and the space before "c-77" is ignored. Each cell then receives the record's
    // full name, parents included.
    ASSERT_TRUE(merge(u"Invoice"_qs, {u"AR Account"_qs, u"Customer"_qs}, {{u"office RENT"_qs, u" c-77"_qs}}).ok);
    EXPECT_EQ(fg3.rowTexts(1), (QStringList{u"Expenses:Rent"_qs, u"Acme:Job 1"_qs}));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(LookupFixture, AccountNumbersWhenTheCompanyUsesThem)
{
    options.chkNoAddAccounts.checked = true;
    lookups.accountNumbers = true;
    lookups.accounts = XRefTable{{u"Rent"_qs, {u""_qs, u"6100"_qs}}};
    // With account numbers in use the cell is compared with the number and not the name: "6100" is
    // kept as it stands, while "Rent" is emptied although an account of that name exists.
    ASSERT_TRUE(merge(u"Check"_qs, {u"Account"_qs}, {{u"6100"_qs}, {u"Rent"_qs}}).ok);
    EXPECT_EQ(fg3.text(1, 0), u"6100"_qs);
    EXPECT_EQ(fg3.text(2, 0), QString());
}

TEST_F(LookupFixture, AnEmptiedPayeeNeverMatchesARecordWithoutKey)
{
    options.EmplXRef = true;
    options.chkVendAcctNoMap.checked = true;
    lookups.employees = XRefTable{{u"Pat Doe"_qs, {u"E1"_qs}}};
    // The payee is checked against employees and then vendors. "E2" fails the first check and is
    // emptied, and this vendor's empty key would match the empty cell if the second check still
    // ran on it. The single log line shows that the name is not reported twice either.
    lookups.vendors = XRefTable{{u"No Number Vendor"_qs, {u""_qs}}, {u"Pat Doe"_qs, {u"V9"_qs}}};
    ASSERT_TRUE(merge(u"Check"_qs, {u"Payee"_qs}, {{u"E2"_qs}}).ok);
    EXPECT_EQ(fg3.text(1, 0), QString());
    EXPECT_EQ(log.entries(), QStringList{u"Employee Number XREF\tE2\tNo XREF for this employee"_qs});
}

TEST_F(LookupFixture, TablesLoadedOnlyWhereTheyApply)
{
    options.chkNoAddAccounts.checked = true;
    options.chkNoAddCustomers.checked = true;
    options.chkNoAddItems.checked = true;
    // Records without keys are enough here, because the "do not add" options compare names.
    lookups.accounts = XRefTable{{u"AR"_qs, {}}};
    lookups.customers = XRefTable{{u"Ann"_qs, {}}};
    lookups.items = XRefTable{{u"Widget"_qs, {}}};
    // Sales types load the account table as well, so an account cell is judged against it.
    ASSERT_TRUE(merge(u"Invoice"_qs, {u"AR Account"_qs}, {{u"ar"_qs}}).ok);
    EXPECT_EQ(fg3.text(1, 0), u"AR"_qs);
    // Loading follows the type and the options, not the mapped fields: items and customers are
    // read although only an account is mapped. Each table is loaded once.
    EXPECT_EQ(lookups.loaded, (std::vector<QString>{u"items"_qs, u"accounts"_qs, u"customers"_qs}));

    // List imports look up nothing but their own name column.
    lookups.loaded.clear();
    ASSERT_TRUE(merge(u"Item List"_qs, {u"Item"_qs, u"Customer"_qs}, {{u"zzz"_qs, u"yyy"_qs}}).ok);
    EXPECT_EQ(fg3.rowTexts(1), (QStringList{u"zzz"_qs, u"yyy"_qs}));
    EXPECT_TRUE(lookups.loaded.empty());
}

TEST_F(LookupFixture, AFailedLoadClearsItsSettingAndSkipsCustomerLookups)
{
    options.EmplXRef = true;
    options.chkNoAddCustomers.checked = true;
    // No tables were given to the fake, so the employee and customer loads both fail.
    ASSERT_TRUE(merge(u"Check"_qs, {u"Payee"_qs, u"Customer"_qs}, {{u"E1"_qs, u"Ann"_qs}}).ok);
    EXPECT_FALSE(options.EmplXRef);
    // Cells that could not be judged pass through unchanged instead of being emptied as missing.
    EXPECT_EQ(fg3.rowTexts(1), (QStringList{u"E1"_qs, u"Ann"_qs}));
}
