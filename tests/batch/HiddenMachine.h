#pragma once
// The program run as a scheduler starts it, in a machine of its own: a temporary home, no
// display, a new company file read back with the companyfile tool.
#include "support/QStringPrint.h"
#include "objlib/AppObject.h"
#include "objlib/check/BooksCheck.h"
#include "objlib/ListManagers.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hvn::batch::testing {

inline const QString kHvn = QStringLiteral(HVN_BINARY_DIR "/hvn");
inline const QString kCompanyTool = QStringLiteral(HVN_BINARY_DIR "/tools/companyfile/companyfile");
inline const QString kFixtures = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/");

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

inline Outcome runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

struct Machine {
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    QString company = dir.filePath(QStringLiteral("company.db"));
    // A program the run is started through (another user, say); empty: started directly.
    QStringList wrapper;

    Machine()
    {
        EXPECT_TRUE(QDir().mkpath(home));
        EXPECT_EQ(runProgram(kCompanyTool, {QStringLiteral("new"), company}, environment()).exitCode, 0);
    }
    // A new company file of those options in place of the default one.
    void renewCompany(const QStringList& options) const
    {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(company + suffix);
        EXPECT_EQ(runProgram(kCompanyTool, QStringList{QStringLiteral("new"), company} + options, environment()).exitCode,
                  0);
    }
    // Nothing of the test's own environment: no display, this home only, US regional settings
    // unless a run names others.
    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        // A sanitizer build's options reach the programs it starts, as they reach the test.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(name))
                env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
        return env;
    }
    // The company file made anew in an edition's country.
    void newEdition(const QString& country) const
    {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(company + suffix);
        const Outcome made = runProgram(kCompanyTool, {QStringLiteral("new"), company, QStringLiteral("--country"), country},
                                        environment());
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    // What a first session in the wizard saves: the file has a header row; new items are
    // service items booked to Sales.
    void saveWizardSettings() const
    {
        settings::SettingsStore store(home + QStringLiteral("/.config/") + settings::kApplicationName
                                      + QStringLiteral(".ini"));
        store.write(QStringLiteral("FileHasFieldNames"), QStringLiteral("FileHasFieldNames"), QStringLiteral("1"));
        store.write(QStringLiteral("ItemSettings"), QStringLiteral("QBItemType"), QStringLiteral("Service"));
        store.write(QStringLiteral("ItemSettings"), QStringLiteral("QBAccount"), QStringLiteral("Sales"));
        EXPECT_TRUE(store.flush());
    }
    [[nodiscard]] Outcome hvn(const QString& textFile, const QString& map,
                              const QStringList& run = {QStringLiteral("/AUTORUN"), QStringLiteral("/HIDE")},
                              const QProcessEnvironment& extraEnv = {},
                              const QString& type = QStringLiteral("Invoice")) const
    {
        QProcessEnvironment env = environment();
        for (const QString& k : extraEnv.keys())
            env.insert(k, extraEnv.value(k));
        const QStringList args = run
                               + QStringList{QStringLiteral("/TEXT_FILE=") + textFile, QStringLiteral("/DELIMITER=Comma"),
                                             QStringLiteral("/MAP_FILE=") + map, QStringLiteral("/TXN_TYPE=") + type,
                                             QStringLiteral("/QB_COMPANY_PATH=") + company};
        if (wrapper.isEmpty())
            return runProgram(kHvn, args, env);
        return runProgram(wrapper.first(), wrapper.mid(1) + QStringList{kHvn} + args, env);
    }
    void saveSetting(const QString& key, const QString& value = QStringLiteral("1")) const
    {
        settings::SettingsStore store(home + QStringLiteral("/.config/") + settings::kApplicationName
                                      + QStringLiteral(".ini"));
        store.write(key, key, value);
        EXPECT_TRUE(store.flush());
    }
    [[nodiscard]] QString csv(const char* name, const QByteArray& rows) const
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price\r\n" + rows);
        return path;
    }
    [[nodiscard]] QString onlyLog() const
    {
        const QStringList logs = batchLogs();
        EXPECT_EQ(logs.size(), 1);
        QFile log(logs.value(0));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    [[nodiscard]] QString show(const QString& kind) const
    {
        return runProgram(kCompanyTool, {QStringLiteral("show"), company, kind}, environment()).out;
    }
    // The columns of every line of a kind's listing, joined by '|', sorted.
    [[nodiscard]] QStringList listing(const QString& kind, const QStringList& columns) const;
    // The books checker on the company file: exit 0 and nothing printed when the books hold.
    [[nodiscard]] Outcome checkBooks() const
    {
        return runProgram(kCompanyTool, {QStringLiteral("check"), company}, environment());
    }
    // Each run then writes the only batch log.
    void dropLogs() const { QDir(home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0")).removeRecursively(); }
    // Each broken rule of the company file's books, as `companyfile check` prints them; "" when
    // they add up.
    [[nodiscard]] QString booksProblems() const
    {
        QStringList problems;
        QString error;
        if (!objlib::checkBooksAt(company, &problems, &error))
            return error;
        return problems.join(QLatin1Char('\n'));
    }
    [[nodiscard]] QStringList batchLogs() const
    {
        QDir data(home + QStringLiteral("/Documents/01 Halvern Rodoredo 5.0"));
        QStringList found;
        for (const QString& name : data.entryList({QStringLiteral("HVN Log - *.txt")}, QDir::Files))
            found.append(data.filePath(name));
        return found;
    }
};

// A file of those bytes in the machine's folder.
inline QString writeBytes(const Machine& m, const char* name, const QByteArray& bytes)
{
    const QString path = m.dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stock part Widget and an assembly Kit to adjust, and a service item when one is named.
inline void seedInventoryItems(const QString& company, const QString& service = {})
{
    objlib::AppObject app;
    ASSERT_TRUE(app.Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, company, 0));
    objlib::ItemManager& items = app.Items();
    const QString sales = QStringLiteral("Sales"), cogs = QStringLiteral("Cost of Goods Sold"),
                  asset = QStringLiteral("Inventory Asset");
    objlib::RecordPtr part = items.AddInventory(QStringLiteral("Widget"), sales, cogs, asset, {}, 2, {}, 5, {}, 10, {});
    ASSERT_TRUE(items.Save(part));
    objlib::RecordPtr kit = items.AddAssembly(QStringLiteral("Kit"), sales, cogs, asset, {});
    ASSERT_TRUE(items.Save(kit));
    if (!service.isEmpty()) {
        objlib::RecordPtr labour = items.AddServiceSalesOrPurchase(service, {}, {}, 40, sales, {});
        ASSERT_TRUE(items.Save(labour));
    }
}

// The rows of a CSV text as lists of cells (the fixtures hold no quoted commas).
inline std::vector<QStringList> csvRows(const QString& text)
{
    std::vector<QStringList> rows;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows.push_back(line.trimmed().split(QLatin1Char(',')));
    return rows;
}

inline QStringList Machine::listing(const QString& kind, const QStringList& columns) const
{
    const std::vector<QStringList> lines = csvRows(show(kind));
    QStringList out;
    if (lines.empty())
        return out;
    for (std::size_t r = 1; r < lines.size(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const qsizetype at = lines.front().indexOf(c);
            cells << (at >= 0 ? lines[r].value(at) : QStringLiteral("<no ") + c + QLatin1Char('>'));
        }
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// The row lines of a batch log: those with as many cells as its header, after the header.
inline std::vector<QStringList> rowLines(const QString& log, QStringList& header)
{
    std::vector<QStringList> rows;
    bool seenHeader = false;
    for (const QString& line : log.split(QStringLiteral("\r\n"))) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (!seenHeader && line.startsWith(QStringLiteral("Date/Time\tStatus\t"))) {
            header = cells;
            seenHeader = true;
        } else if (seenHeader && cells.size() == header.size()) {
            rows.push_back(cells);
        }
    }
    return rows;
}

// The status of every row of a batch log.
inline QStringList loggedStatuses(const QString& log)
{
    QStringList header;
    QStringList out;
    for (const QStringList& line : rowLines(log, header))
        out << line.at(1);
    return out;
}

// The value of a column in the lines of a company-file listing whose first cell is ref.
inline QStringList shownColumn(const QString& listing, const QString& column)
{
    const std::vector<QStringList> rows = csvRows(listing);
    QStringList out;
    if (rows.empty())
        return out;
    const int c = int(rows.front().indexOf(column));
    for (std::size_t r = 1; r < rows.size() && c >= 0; ++r)
        out << rows[r].value(c);
    return out;
}

} // namespace hvn::batch::testing
