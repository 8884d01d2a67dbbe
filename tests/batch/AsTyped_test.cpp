// An unattended run reads exactly what it is given:
//   - a switch that names a file, folder, map, import type, sheet or company file, given empty,
//     is refused before anything is opened, never passed over for what the settings saved;
//   - a setting naming a record of the company file finds it in any letter case, as a row's cell
//     does, and one naming nothing is said, naming its key, before any row is read;
//   - a reference is as long as the company file will hold it, its e-commerce prefix on.
#include "HiddenMachine.h"
#include "shell/WizardTestSupport.h"

#include "objlib/CustomFieldDefs.h"

#include <QRegularExpression>

namespace hvn::batch::testing::as_typed {
namespace {

using settings::Options;

QString settingsPath(const Machine& m)
{
    return m.home + QStringLiteral("/.config/") + settings::kApplicationName + QStringLiteral(".ini");
}

void save(const QString& path, const QStringList& sectionKeyValues)
{
    settings::SettingsStore store(path);
    for (const QString& s : sectionKeyValues)
        store.write(s.section(u'/', 0, 0), s.section(u'/', 1).section(u'=', 0, 0), s.section(u'=', 1));
    EXPECT_TRUE(store.flush());
}

TEST(AsTyped, AnEmptySwitchIsRefusedAndNothingIsWritten)
{
    const QString invoices = kFixtures + QStringLiteral("invoices.csv");
    const QString map = kFixtures + QStringLiteral("invoice_map.dat");
    for (const char* key : {"TEXT_FILE", "MAP_FILE", "TXN_TYPE", "XL_SHEET", "QB_COMPANY_PATH", "ALIAS_FILE"}) {
        SCOPED_TRACE(key);
        Machine m;
        m.saveWizardSettings();
        // What the settings saved last would import in its place.
        save(settingsPath(m), {QStringLiteral("FilePath/FilePath=") + invoices, QStringLiteral("TxnType/TxnType=Invoice"),
                               QStringLiteral("MapFiles/Invoice=") + map, QStringLiteral("Delimiter/Delimiter=Comma")});
        const QByteArray companyBefore = fileBytes(m.company), settingsBefore = fileBytes(settingsPath(m));
        const QStringList args = {QStringLiteral("/AUTORUN"),
                                  QStringLiteral("/HIDE"),
                                  QStringLiteral("/TEXT_FILE=") + invoices,
                                  QStringLiteral("/MAP_FILE=") + map,
                                  QStringLiteral("/TXN_TYPE=Invoice"),
                                  QStringLiteral("/QB_COMPANY_PATH=") + m.company,
                                  QStringLiteral("/") + QLatin1String(key) + QStringLiteral("=")};

        const Outcome run = runProgram(kHvn, args, m.environment());

        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const QString reason = QStringLiteral("Error - The switch /") + QLatin1String(key)
                             + QStringLiteral(" is given without a value; give it one or leave it out");
        EXPECT_TRUE(run.err.contains(reason)) << run.err.toStdString();
        EXPECT_TRUE(m.onlyLog().contains(reason));
        EXPECT_EQ(fileBytes(m.company), companyBefore);
        EXPECT_FALSE(QFile::exists(m.company + QStringLiteral("-wal")));
        EXPECT_EQ(fileBytes(settingsPath(m)), settingsBefore);
        EXPECT_EQ(m.listing(QStringLiteral("Invoice"), {QStringLiteral("RefNumber")}), QStringList());
    }
}

// An empty log folder is no folder: the run imports and its log goes to the data folder.
TEST(AsTyped, AnEmptyLogFolderSendsTheLogToTheDataFolder)
{
    Machine m;
    m.saveWizardSettings();
    const QString file = m.csv("sales.csv", "S-1,Ann Baker,03/02/2026,Consulting,Review,1,100.00\r\n");

    const Outcome run = m.hvn(file, kFixtures + QStringLiteral("invoice_map.dat"),
                              {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE"), QStringLiteral("/LOG_FILE=")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(m.onlyLog().contains(QStringLiteral("Imported"))) << m.onlyLog().toStdString();
    EXPECT_EQ(m.listing(QStringLiteral("Invoice"), {QStringLiteral("RefNumber")}), QStringList{QStringLiteral("S-1")});
    EXPECT_EQ(m.booksProblems(), QString());
}

// A stored value that names a record, and the list it is found in.
struct NamingKey {
    const char* at; // "Section/Key"
    settings::Combo Options::*list;
};

const NamingKey kNamingKeys[] = {
    {"ItemSettings/QBItemType", &Options::cboQBItemType},
    {"ItemSettings/QBAccount", &Options::cboQBAccount},
    {"ItemSettings/QBCOGSAccount", &Options::cboQBCOGSAccount},
    {"ItemSettings/QBIncomeAccount", &Options::cboQBIncomeAccount},
    {"ItemSettings/QBAssetAccount", &Options::cboQBAssetAccount},
    {"ItemSettings/QBTaxCode", &Options::cboQBTaxCode},
    {"Advanced/JE_OFFSET_ACCOUNTFIELD", &Options::cboJE_Offset_Account},
    {"Advanced/ItemXRefField", &Options::cboItemXRef},
};

// A hidden run's wizard over a new file of the country holding an item custom field, started
// with those settings.
struct Started {
    shell::testing::WizardWorld world;
    Started(const QString& country, const QStringList& settings)
        : world({QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, factsOf(country))
    {
        {
            objlib::AppObject other;
            EXPECT_TRUE(other.Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {},
                                                    world.path(QStringLiteral("company.db")), 0));
            EXPECT_TRUE(other.CustomFieldDefs().Add(objlib::OwnerItem, QStringLiteral("Part Code")));
        }
        for (const QString& s : settings)
            world.store->write(s.section(u'/', 0, 0), s.section(u'/', 1).section(u'=', 0, 0), s.section(u'=', 1));
        EXPECT_TRUE(world.wizard->Init()) << world.said().join(u'|').toStdString();
    }
    static objlib::CompanyFileFacts factsOf(const QString& country)
    {
        objlib::CompanyFileFacts f;
        f.Country = country;
        return f;
    }
};

QString otherCase(const QString& name)
{
    return name.toLower() != name ? name.toLower() : name.toUpper();
}

TEST(AsTyped, ASettingNamingARecordFindsItInAnyCaseOrSaysItNamesNothing)
{
    for (const QString& country : {QStringLiteral("US"), QStringLiteral("CA"), QStringLiteral("UK"), QStringLiteral("AU")}) {
        SCOPED_TRACE(country.toStdString());
        // Each list's last entry: a record of this file (an account, a tax code of its edition...).
        QStringList found, typed;
        {
            Started plain(country, {});
            for (const NamingKey& k : kNamingKeys) {
                const QStringList entries = (plain.world.options().*k.list).entries;
                ASSERT_FALSE(entries.isEmpty()) << k.at;
                found << entries.last();
                typed << QLatin1String(k.at) + u'=' + otherCase(entries.last());
            }
        }
        const QStringList on = {QStringLiteral("Advanced/ItemXRef=1"), QStringLiteral("Advanced/JE_OFFSET_ACCOUNT=1")};
        Started inOtherCase(country, on + typed);
        for (std::size_t i = 0; i < std::size(kNamingKeys); ++i)
            EXPECT_EQ((inOtherCase.world.options().*kNamingKeys[i].list).text(), found.at(qsizetype(i)))
                << kNamingKeys[i].at;
        EXPECT_EQ(inOtherCase.world.options().JEOffsetAccount, found.at(6));
        EXPECT_EQ(inOtherCase.world.options().ItemXRefField, found.at(7));
        EXPECT_EQ(inOtherCase.world.said().filter(QStringLiteral(" names no ")), QStringList());

        QStringList nothing;
        for (const NamingKey& k : kNamingKeys)
            nothing << QLatin1String(k.at) + QStringLiteral("=Nothing Such");
        Started naming(country, on + nothing);
        const QStringList said = naming.world.said();
        for (const NamingKey& k : kNamingKeys) {
            const QString at = QLatin1String(k.at);
            const QString named = u'[' + at.section(u'/', 0, 0) + QStringLiteral("] ") + at.section(u'/', 1)
                                + QStringLiteral("=Nothing Such names no ");
            EXPECT_EQ(said.filter(named).size(), 1) << named.toStdString() << said.join(u'|').toStdString();
            EXPECT_NE((naming.world.options().*k.list).text(), QStringLiteral("Nothing Such"));
        }
    }
}

// The issue a user met: a UK file's VAT code typed in lower case taxes the new item's line, and a
// setting naming nothing heads the batch log and standard error.
TEST(AsTyped, ARunTakesTheFilesOwnNamesAndHeadsItsLogWithThoseItLacks)
{
    struct Case {
        const char* country;
        const char* code; // typed in another case
        const char* item; // FullName|SalesTaxCodeName|TaxCodeName of the new item
    };
    const Case cases[] = {{"US", "TAX", "Consulting|Tax|"},
                          {"CA", "s", "Consulting||S"},
                          {"UK", "s", "Consulting||S"},
                          {"AU", "gst", "Consulting||GST"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        Machine m;
        m.newEdition(QString::fromLatin1(c.country));
        save(settingsPath(m),
             {QStringLiteral("FileHasFieldNames/FileHasFieldNames=1"), QStringLiteral("ItemSettings/QBItemType=service"),
              QStringLiteral("ItemSettings/QBAccount=SALES"),
              QStringLiteral("ItemSettings/QBTaxCode=") + QLatin1String(c.code),
              QStringLiteral("Advanced/JE_OFFSET_ACCOUNTFIELD=Suspense Nowhere")});
        const QString file = m.csv("sales.csv", "S-1,Ann Baker,03/02/2026,Consulting,Review,1,100.00\r\n");

        const Outcome run = m.hvn(file, kFixtures + QStringLiteral("invoice_map.dat"));

        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString said = QStringLiteral("[Advanced] JE_OFFSET_ACCOUNTFIELD=Suspense Nowhere names no account");
        EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
        EXPECT_TRUE(m.onlyLog().section(QStringLiteral("\r\n"), 0, 0).contains(said)) << m.onlyLog().toStdString();
        const QStringList items = m.listing(
            QStringLiteral("Item"),
            {QStringLiteral("FullName"), QStringLiteral("SalesTaxCodeName"), QStringLiteral("TaxCodeName")});
        EXPECT_EQ(items.filter(QRegularExpression(QStringLiteral("^Consulting\\|"))),
                  QStringList{QString::fromLatin1(c.item)});
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

// With e-commerce on, a sale's reference is stored with its prefix: the length is tested on what
// is stored, and a prefix longer than the five characters the page allows is refused.
TEST(AsTyped, AReferenceIsMeasuredWithItsPrefixOn)
{
    struct Case {
        const char* name;
        const char* prefix;
        const char* ref;
        int exitCode;
        QString said;       // in the failure's reason
        QStringList stored; // the invoices' references afterwards
    };
    const Case cases[] = {
        {"prefix and reference fit", "WEB-", "INV-001", 0, {}, {QStringLiteral("WEB-INV-001")}},
        {"the prefix takes the reference past its field",
         "WEB-",
         "INV-0000001",
         1,
         QStringLiteral(
             "\"RefNumber\" column cannot exceed 11 characters with the reference prefix \"WEB-\" put before it."),
         {}},
        {"a prefix longer than five characters",
         "WEBSHOP-",
         "1",
         1,
         QStringLiteral("The reference prefix [RefNoPrefix] QB-RefNoPrefix=WEBSHOP- holds 8 characters; it may hold at "
                        "most 5."),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.saveWizardSettings();
        save(settingsPath(m),
             {QStringLiteral("eCom/eCom=1"), QStringLiteral("RefNoPrefix/QB-RefNoPrefix=") + QLatin1String(c.prefix)});
        const QString file = m.csv("sales.csv", QByteArray(c.ref) + ",Ann Baker,03/02/2026,Consulting,Review,1,100.00\r\n");

        const Outcome run = m.hvn(file, kFixtures + QStringLiteral("invoice_map.dat"));

        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        EXPECT_EQ(m.listing(QStringLiteral("Invoice"), {QStringLiteral("RefNumber")}), c.stored);
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

} // namespace
} // namespace hvn::batch::testing::as_typed
