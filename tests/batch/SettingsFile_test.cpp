// A value of the settings file that a run cannot read is skipped, and said where the user of an
// unattended run looks: in the batch log, not on standard error alone. The item tax code a
// settings file names is read as one of the company file's own codes.
#include "HiddenMachine.h"

#include <QRegularExpression>

namespace hvn::batch::testing {
namespace {

TEST(SettingsFile, AValueTheRunCannotReadIsNamedInTheBatchLog)
{
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("NoAddCust"), QStringLiteral("yes"));
    const QString file = m.csv("sales.csv", "S-1,Ann Baker,03/02/2026,Consulting,Review,1,85.00\r\n");
    const QString map = kFixtures + QStringLiteral("invoice_map.dat");
    const Outcome run = m.hvn(file, map);
    // Skipped: the box stays unticked, so the new customer is added and the row goes in.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString said = QStringLiteral("Type mismatch (\"NoAddCust\", \"NoAddCust\": \"yes\")");
    EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
    const QString log = m.onlyLog();
    EXPECT_EQ(log.count(said), 1) << log.toStdString();
    EXPECT_EQ(m.booksProblems(), QString());
}

// A section or key typed in another letter case is not read: the run names the one it reads,
// at the head of the batch log and on standard error, before the failure it leads to.
TEST(SettingsFile, ANameInAnotherLetterCaseIsToldWithTheKnownOne)
{
    Machine m;
    m.saveWizardSettings();
    {
        settings::SettingsStore store(m.home + QStringLiteral("/.config/") + settings::kApplicationName
                                      + QStringLiteral(".ini"));
        store.write(QStringLiteral("noaddcust"), QStringLiteral("NoAddCust"), QStringLiteral("1"));
        store.write(QStringLiteral("Advanced"), QStringLiteral("billcolrow"), QStringLiteral("1"));
        store.write(QStringLiteral("Advanced"), QStringLiteral("CheckColRow"), QStringLiteral("0"));
        ASSERT_TRUE(store.flush());
    }
    const QString file = m.csv("sales.csv", "S-1,Ann Baker,03/02/2026,Consulting,Review,1,85.00\r\n");
    const Outcome run = m.hvn(file, kFixtures + QStringLiteral("invoice_map.dat"));
    const QStringList said = {
        QStringLiteral("The settings file's section [noaddcust] is not read: the program reads [NoAddCust], and letter "
                       "case counts"),
        QStringLiteral("The settings file's key billcolrow in [Advanced] is not read: the program reads BillColRow, and "
                       "letter case counts")};
    const QStringList head = m.onlyLog().split(QStringLiteral("\r\n")).mid(0, 2);
    for (const QString& s : said) {
        EXPECT_TRUE(run.err.contains(s)) << run.err.toStdString();
        EXPECT_EQ(head.filter(s).size(), 1) << head.join(u'|').toStdString();
    }
    // The sections and keys typed as the program reads them are not told.
    EXPECT_FALSE(run.err.contains(QStringLiteral("CheckColRow"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("[FileHasFieldNames]"))) << run.err.toStdString();
}

// The item settings' tax code names one of the file's own codes: a US sales-tax code, or a CA, UK
// or AU tax code; the item the run makes keeps it where its edition keeps an item's code. A US
// code in a UK file is not one of its codes, so the setting selects nothing there.
TEST(SettingsFile, TheItemTaxCodeIsOneOfTheFilesOwnCodes)
{
    struct Case {
        const char* country;
        const char* code;
        const char* item; // FullName|SalesTaxCodeName|TaxCodeName of the new item
    };
    const Case cases[] = {
        {"US", "Tax", "Consulting|Tax|"}, {"CA", "S", "Consulting||S"},  {"UK", "S", "Consulting||S"},
        {"AU", "GST", "Consulting||GST"}, {"UK", "Tax", "Consulting||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.country << " " << c.code);
        Machine m;
        m.newEdition(QString::fromLatin1(c.country));
        m.saveWizardSettings();
        settings::SettingsStore store(m.home + QStringLiteral("/.config/") + settings::kApplicationName
                                      + QStringLiteral(".ini"));
        store.write(QStringLiteral("ItemSettings"), QStringLiteral("QBTaxCode"), QString::fromLatin1(c.code));
        ASSERT_TRUE(store.flush());
        const QString file = m.csv("sales.csv", "S-1,Ann Baker,03/02/2026,Consulting,Review,1,85.00\r\n");

        const Outcome run = m.hvn(file, kFixtures + QStringLiteral("invoice_map.dat"));

        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << m.onlyLog().toStdString();
        const QStringList items = m.listing(
            QStringLiteral("Item"),
            {QStringLiteral("FullName"), QStringLiteral("SalesTaxCodeName"), QStringLiteral("TaxCodeName")});
        EXPECT_EQ(items.filter(QRegularExpression(QStringLiteral("^Consulting\\|"))),
                  QStringList{QString::fromLatin1(c.item)});
        EXPECT_EQ(m.listing(QStringLiteral("Invoice"), {QStringLiteral("RefNumber")}), QStringList{QStringLiteral("S-1")});
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

} // namespace
} // namespace hvn::batch::testing
