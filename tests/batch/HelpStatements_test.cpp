// What the help pages, the README and docs/unattended.md say validation and the "Do not add"
// boxes do: one statement each, the same everywhere, and each held against the runs it
// describes.
#include "HiddenMachine.h"

#include <QRegularExpression>

namespace hvn::batch::testing {
namespace {

const QString kValidation = QStringLiteral(
    "With \"Validate file before importing\" ticked, each transaction is tried once before the import, and the "
    "import then saves every transaction that passes and leaves out each one that fails, its reason in the log (an "
    "unattended run exits 2): the sound transactions are saved, not held back, so a file run again needs \"Skip\" "
    "ticked or they are booked twice.");

const QString kDoNotAdd = QStringLiteral(
    "Under the five \"Do not add new customers, vendors, items, employees, accounts\" boxes a name the company file "
    "lacks is taken out of its cell: in a field the import type requires (an invoice's customer or item) the whole "
    "file is then refused and nothing is saved (an unattended run exits 1); in any other field only its own "
    "transaction is left out (exit 2).");

QString readText(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Blanks and line breaks as one blank, tags gone: the text a reader reads.
QString plain(QString text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>")), blanks(QStringLiteral("\\s+"));
    return text.remove(tags).replace(blanks, QStringLiteral(" ")).trimmed();
}

// Each element of a help page marked data-statement="name": its text.
QStringList statementsOf(const QString& html, const QString& name)
{
    const QRegularExpression marked(QStringLiteral("<(\\w+) data-statement=\"%1\">(.*?)</\\1>").arg(name),
                                    QRegularExpression::DotMatchesEverythingOption);
    QStringList found;
    for (auto it = marked.globalMatch(html); it.hasNext();)
        found << plain(it.next().captured(2));
    return found;
}

TEST(HelpStatements, EveryPageSaysTheSameOfValidationAndDoNotAdd)
{
    const QDir help(QStringLiteral(HVN_SOURCE_DIR "/data/help"));
    // The pages a user reads for the options and the unattended run carry both statements.
    const QStringList mustSayBoth = {QStringLiteral("options.html"), QStringLiteral("batch.html")};
    for (const QString& name : help.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QString html = readText(help.filePath(name));
        for (const auto& [key, statement] :
             {std::pair{QStringLiteral("validation"), kValidation}, std::pair{QStringLiteral("do-not-add"), kDoNotAdd}}) {
            const QStringList said = statementsOf(html, key);
            for (const QString& s : said)
                EXPECT_EQ(s, statement);
            if (mustSayBoth.contains(name)) {
                EXPECT_EQ(said.size(), 1) << key.toStdString();
            }
        }
        // The old claim that nothing is saved unless the whole file passes is gone for good.
        EXPECT_FALSE(plain(html).contains(QStringLiteral("unless the whole file passes")));
        EXPECT_FALSE(plain(html).contains(QStringLiteral("until the whole file passes")));
    }
    for (const char* doc : {"README.md", "docs/unattended.md"}) {
        const QString text = plain(readText(QStringLiteral(HVN_SOURCE_DIR "/") + QString::fromLatin1(doc)));
        EXPECT_TRUE(text.contains(kValidation)) << doc;
        EXPECT_TRUE(text.contains(kDoNotAdd)) << doc;
    }
}

const QString kInvoiceHeader = QStringLiteral("RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code\n");

// Writes a file and a map binding its columns by their own names; returns the file and the map.
std::pair<QString, QString> source(const Machine& m, const QString& name, const QString& csv)
{
    const QString file = m.dir.filePath(name + QStringLiteral(".csv"));
    const QString map = m.dir.filePath(name + QStringLiteral(" map.dat"));
    QString mapText = QStringLiteral("[HVN 4.0 Map]\r\n");
    for (const QString& column : csv.section(u'\n', 0, 0).split(u','))
        mapText += column + u',' + column + QStringLiteral("\r\n");
    for (const auto& [path, text] : {std::pair{file, csv}, std::pair{map, mapText}}) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    return {file, map};
}

Outcome run(const Machine& m, const std::pair<QString, QString>& src, const QString& type = QStringLiteral("Invoice"))
{
    QProcessEnvironment gb;
    gb.insert(QStringLiteral("LANG"), QStringLiteral("en_GB.UTF-8"));
    m.dropLogs();
    return m.hvn(src.first, src.second, {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")}, gb, type);
}

QStringList references(const Machine& m, const QString& kind)
{
    QStringList refs = shownColumn(m.show(kind), QStringLiteral("RefNumber"));
    refs.removeDuplicates(); // one line per transaction line
    return refs;
}

TEST(HelpStatements, ValidationSavesTheSoundTransactionsAndARerunBooksThemTwice)
{
    Machine m;
    m.newEdition(QStringLiteral("UK"));
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("ValidateFile"));
    // Invoice 2 cites a tax code the UK file lacks: the company file refuses it on saving.
    const auto src = source(m, QStringLiteral("sales"),
                            kInvoiceHeader
                                + QStringLiteral("1,Harbour Bakery,03/02/2026,Consulting,2,100.00,S\n"
                                                 "2,Mill Cafe,04/02/2026,Consulting,1,50.00,Q\n"
                                                 "3,Mill Cafe,05/02/2026,Consulting,1,70.00,S\n"));
    const Outcome first = run(m, src);
    EXPECT_EQ(first.exitCode, 2) << first.err.toStdString();
    EXPECT_EQ(references(m, QStringLiteral("Invoice")), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    const QStringList statuses = loggedStatuses(m.onlyLog());
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_TRUE(statuses.at(1).contains(QStringLiteral("Tax Code \"Q\""))) << statuses.at(1).toStdString();

    // Run again without "Skip": the sound invoices go in a second time.
    EXPECT_EQ(run(m, src).exitCode, 2);
    EXPECT_EQ(csvRows(m.show(QStringLiteral("Invoice"))).size() - 1, 4u) << "invoices 1 and 3 twice";
    // With "Skip" ticked a third run books nothing more.
    m.saveSetting(QStringLiteral("IgnoreDups"));
    EXPECT_EQ(run(m, src).exitCode, 2);
    EXPECT_EQ(csvRows(m.show(QStringLiteral("Invoice"))).size() - 1, 4u);
    EXPECT_EQ(m.booksProblems(), QString());
}

TEST(HelpStatements, DoNotAddRefusesTheWholeFileForARequiredFieldAndOneTransactionElse)
{
    Machine m;
    m.newEdition(QStringLiteral("UK"));
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("ValidateFile"));
    // Harbour Bakery is on file; Mill Cafe is not.
    ASSERT_EQ(run(m, source(m, QStringLiteral("first"),
                            kInvoiceHeader + QStringLiteral("1,Harbour Bakery,03/02/2026,Consulting,2,100.00,S\n")))
                  .exitCode,
              0);

    // The customer is required: the whole file is refused, the known customer's invoice too.
    m.saveSetting(QStringLiteral("NoAddCust"));
    const Outcome required = run(m, source(m, QStringLiteral("second"),
                                           kInvoiceHeader
                                               + QStringLiteral("2,Harbour Bakery,04/02/2026,Consulting,1,50.00,S\n"
                                                                "3,Mill Cafe,05/02/2026,Consulting,1,70.00,S\n")));
    EXPECT_EQ(required.exitCode, 1) << required.err.toStdString();
    EXPECT_EQ(references(m, QStringLiteral("Invoice")), QStringList{QStringLiteral("1")});

    // A bill's expense account is not required: only the bill naming an account the file
    // lacks is left out.
    m.saveSetting(QStringLiteral("NoAddAccount"));
    const Outcome other = run(m,
                              source(m, QStringLiteral("bills"),
                                     QStringLiteral("RefNumber,Vendor,Transaction Date,Expenses Account,Expenses Amount,"
                                                    "Sales Tax Code\n"
                                                    "B1,Paper Co,03/02/2026,Nope,10.00,S\n"
                                                    "B2,Paper Co,04/02/2026,Payroll Expenses,20.00,S\n")),
                              QStringLiteral("Bill"));
    EXPECT_EQ(other.exitCode, 2) << other.err.toStdString();
    EXPECT_EQ(references(m, QStringLiteral("Bill")), QStringList{QStringLiteral("B2")});
    EXPECT_EQ(m.booksProblems(), QString());
}

} // namespace
} // namespace hvn::batch::testing
