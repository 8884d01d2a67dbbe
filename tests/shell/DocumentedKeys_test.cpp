// The settings page of docs/ names every key an unattended run reads, and only those: the page
// against the program's table of keys, and the table against the reads the wizard makes as a
// run walks it (start-up, then the pages up to Finish).
#include "WizardTestSupport.h"
#include "settings/SettingsKeys.h"

#include <QRegularExpression>
#include <set>

namespace hvn::shell::testing {
namespace {

using Key = std::pair<QString, QString>; // section, key

const QString kPage = QStringLiteral(HVN_SOURCE_DIR "/docs/unattended.md");

// The section and key cells of the page's table of keys.
std::set<Key> documentedKeys()
{
    QFile f(kPage);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << kPage.toStdString();
    static const QRegularExpression row(QStringLiteral("^\\| `([^`]+)` \\| `([^`]+)` \\|"));
    std::set<Key> keys;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (const QRegularExpressionMatch m = row.match(line); m.hasMatch())
            keys.insert({m.captured(1), m.captured(2)});
    return keys;
}

std::set<Key> tableKeys(settings::ReadBy by)
{
    std::set<Key> keys;
    for (const settings::StoredKey& k : settings::storedKeys())
        if (k.by == by)
            keys.insert({k.at.section, k.at.key});
    return keys;
}

std::string listed(const std::set<Key>& keys)
{
    // Built as a QString: GCC 12's Release build warns falsely on "[" + std::string.
    QString out;
    for (const auto& [section, key] : keys)
        out += QStringLiteral("[%1] %2\n").arg(section, key);
    return out.toStdString();
}

std::set<Key> minus(const std::set<Key>& a, const std::set<Key>& b)
{
    std::set<Key> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

// A value for each documented key that makes every reader reach the keys it reads only under
// another (ItemXRefField under ItemXRef, FileType under eCom).
QString valueFor(const Key& k)
{
    static const std::map<QString, QString> kValues = {
        {QStringLiteral("FileSource"), QStringLiteral("File")},    {QStringLiteral("TxnType"), QStringLiteral("Invoice")},
        {QStringLiteral("Delimiter"), QStringLiteral("Comma")},    {QStringLiteral("RecordTerm"), QStringLiteral("CR/LF")},
        {QStringLiteral("QBItemType"), QStringLiteral("Service")}, {QStringLiteral("QBAccount"), QStringLiteral("Sales")},
    };
    if (const auto it = kValues.find(k.second); it != kValues.end())
        return it->second;
    return QStringLiteral("1");
}

TEST(DocumentedKeys, ThePageNamesTheTableOfKeysTheRunReads)
{
    const std::set<Key> page = documentedKeys();
    const std::set<Key> table = tableKeys(settings::ReadBy::Run);
    ASSERT_FALSE(page.empty()) << "no table of keys found in " << kPage.toStdString();
    EXPECT_EQ(minus(table, page), std::set<Key>{}) << "read by the program, missing from the page:\n"
                                                   << listed(minus(table, page));
    EXPECT_EQ(minus(page, table), std::set<Key>{}) << "on the page, not in the program's table:\n"
                                                   << listed(minus(page, table));
}

TEST(DocumentedKeys, TheRunReadsEveryKeyThePageNamesAndNoOther)
{
    WizardWorld w;
    const std::set<Key> page = documentedKeys();
    for (const Key& k : page)
        if (k.first != settings::kMapFilesSection)
            w.store->write(k.first, k.second, valueFor(k));
    ASSERT_TRUE(w.store->flush());

    std::set<Key> read;
    w.store->setReadObserver([&read](const QString& section, const QString& key) {
        // A map file is kept under its import type's name.
        read.insert({section, section == settings::kMapFilesSection ? settings::kImportTypeKey : key});
    });
    ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
    const QString fixtures = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/");
    QFile map(fixtures + QStringLiteral("invoice_map.dat"));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    (void)w.walkCsvToLastPage(fixtures + QStringLiteral("invoices.csv"), QStringLiteral("Invoice"), map.readAll());
    w.store->setReadObserver({});

    EXPECT_EQ(minus(page, read), std::set<Key>{}) << "named by the page, never read:\n" << listed(minus(page, read));
    EXPECT_EQ(minus(read, page), std::set<Key>{}) << "read, missing from the page:\n" << listed(minus(read, page));
}

} // namespace
} // namespace hvn::shell::testing
