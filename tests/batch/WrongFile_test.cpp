// A file named as the company file that is no company file of a form this build opens (a path
// mistyped, a folder of other databases) is refused by every opening for what it is, and left as
// it was: its bytes (its journal mode among them) and nothing made beside it.
#include "HiddenMachine.h"
#include "objlib/OpenCompany.h"

#include <sqlite3.h>
#include <functional>

namespace hvn::batch::testing {
namespace {

bool execOn(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
               == SQLITE_OK
           && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    return ok;
}

struct WrongFile {
    const char* what;
    // Puts the file in the company file's place.
    std::function<void(const Machine&)> make;
    QString said; // %1 the path
};

struct Opening {
    const char* how;
    std::function<Outcome(const Machine&)> open;
    int refusedWith; // exit code
};

QStringList folderOf(const Machine& m)
{
    return QDir(m.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void replaceCompany(const Machine& m, const QByteArray& bytes)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(m.company + suffix);
    (void)writeBytes(m, "company.db", bytes);
}

const std::vector<WrongFile> wrongFiles{
    {"another program's database",
     [](const Machine& m) {
    replaceCompany(m, {});
    ASSERT_TRUE(execOn(m.company, "PRAGMA journal_mode=DELETE; CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); "
                                  "INSERT INTO notes (body) VALUES ('call the bank')"));
     },
     QStringLiteral("%1 is not a company file: it is a database of another program")},
    {"an empty file", [](const Machine& m) { replaceCompany(m, {}); },
     QStringLiteral("%1 is not a company file: it is an empty file")},
    {"a text file", [](const Machine& m) { replaceCompany(m, "RefNumber,Customer\r\n1001,Baker\r\n"); },
     QStringLiteral("%1 is not a company file: it is not a SQLite database")},
    {"a damaged SQLite database",
     [](const Machine& m) { replaceCompany(m, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff')); },
     QStringLiteral("%1 is not a company file this program can read: it is a damaged SQLite database "
                    "(file is not a database)")},
    {"a company file of a later form",
     [](const Machine& m) {
    ASSERT_TRUE(execOn(m.company, "UPDATE meta SET value = 'hvn-company-8' WHERE key = 'format'"));
     },
     QStringLiteral("%1 is a company file of a later form (hvn-company-8), made by a later version of this program: "
                    "this version cannot open it")},
    };

Outcome companyTool(const Machine& m, const QString& verb)
{
    return runProgram(kCompanyTool, {verb, m.company}, m.environment());
}

const std::vector<Opening> openings{
    {"companyfile show", [](const Machine& m) { return companyTool(m, QStringLiteral("show")); }, 1},
    {"companyfile open", [](const Machine& m) { return companyTool(m, QStringLiteral("open")); }, 1},
    {"companyfile check", [](const Machine& m) { return companyTool(m, QStringLiteral("check")); }, 2},
    {"a hidden run",
     [](const Machine& m) {
    return m.hvn(kFixtures + QStringLiteral("invoices.csv"), kFixtures + QStringLiteral("invoice_map.dat"));
     },
     1},
    {"the wizard's open",
     [](const Machine& m) {
    QString error;
    return objlib::openCompanyFile(m.company, &error) ? Outcome{0, {}, {}} : Outcome{1, {}, error};
     },
     1},
    };

TEST(WrongFile, EveryOpeningRefusesItForWhatItIsAndLeavesItAsItWas)
{
    for (const WrongFile& f : wrongFiles) {
        for (const Opening& o : openings) {
            SCOPED_TRACE(std::string(f.what) + " by " + o.how);
            Machine m;
            m.saveWizardSettings();
            f.make(m);
            const QByteArray before = fileBytes(m.company);
            const QStringList folder = folderOf(m);
            ASSERT_EQ(folder, QStringList({QStringLiteral("company.db"), QStringLiteral("home")}));

            const Outcome out = o.open(m);
            EXPECT_EQ(out.exitCode, o.refusedWith) << out.err.toStdString();
            EXPECT_TRUE(out.err.contains(f.said.arg(m.company))) << out.err.toStdString();
            for (const WrongFile& other : wrongFiles) {
                if (&other != &f) {
                    EXPECT_FALSE(out.err.contains(other.said.arg(m.company))) << other.what;
                }
            }
            EXPECT_TRUE(fileBytes(m.company) == before);
            EXPECT_EQ(folderOf(m), folder);
        }
    }
}

// The same openings of a company file of this form.
TEST(WrongFile, ACompanyFileOfThisFormOpensEveryWay)
{
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.how);
        Machine m;
        m.saveWizardSettings();
        const Outcome out = o.open(m);
        EXPECT_EQ(out.exitCode, 0) << out.err.toStdString();
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

} // namespace
} // namespace hvn::batch::testing
