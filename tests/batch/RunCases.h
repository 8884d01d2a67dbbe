#pragma once
// Cases of hidden runs into a new company file: each a short sequence of runs, each run a file
// whose columns a map binds by their own names (and fixed values where the run gives them), the
// books checked after every run and read back after the last.
#include "HiddenMachine.h"

#include <string>
#include <vector>

namespace hvn::batch::testing {

// The options a case may tick; every run sets each of them, on or off.
inline const QStringList kOptionKeys = {u"IgnoreDups"_qs,    u"DeleteDups"_qs,     u"NoAddAccount"_qs,
                                        u"NoAddItem"_qs,     u"NoAddVend"_qs,      u"NoAddCust"_qs,
                                        u"NoAddEmployee"_qs, u"TruncateFields"_qs, u"eCom"_qs};

struct Run {
    QString type;
    QString csv;             // header line, then the rows
    QStringList ticked = {}; // of kOptionKeys
    QStringList switches = {};
    int exitCode = 0;
    QStringList fixed = {}; // "Caption,value": a field bound to a fixed value of the map
};

struct Books {
    QString kind;
    QStringList columns;
    QStringList lines; // in any order
};

struct Case {
    std::string name;
    std::vector<Run> runs;
    QStringList lastStatuses = {}; // every row of the last run, in order
    std::vector<Books> books = {};
    bool seedItems = false;
    QString logHolds = {};                          // a line the last run's log holds exactly once
    QStringList absent = {};                        // "Kind|Name": a record the company file must not hold afterwards
    QStringList company = {};                       // options of the new company file ("--country", "CA"...)
    void (*seed)(const QString& company) = nullptr; // records on file before the first run
    QStringList lastStatusesHold = {};              // every row of the last run, in order, each a text its status holds
    QString country = {};                           // the edition of a file made anew; empty: the US file
};

// A map binding each column of the file to the field of its own name, and the run's fixed values.
inline QString identityMap(const QString& csv, const QStringList& fixed = {})
{
    QString map = u"[HVN 4.0 Map]\r\n"_qs;
    for (const QString& column : csv.section(u'\n', 0, 0).split(u','))
        map += column + u',' + column + u"\r\n"_qs;
    for (const QString& f : fixed)
        map += f.section(u',', 0, 0) + u",Static:"_qs + f.section(u',', 1) + u"\r\n"_qs;
    return map;
}

inline void runCase(const Case& c)
{
    Machine m;
    if (!c.company.isEmpty())
        m.renewCompany(c.company);
    else if (!c.country.isEmpty())
        m.newEdition(c.country);
    m.saveWizardSettings();
    if (c.seedItems)
        seedInventoryItems(m.company);
    if (c.seed)
        c.seed(m.company);
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        const Run& run = c.runs[i];
        SCOPED_TRACE(i + 1);
        m.dropLogs();
        for (const QString& key : kOptionKeys)
            m.saveSetting(key, run.ticked.contains(key) ? u"1"_qs : u"0"_qs);
        const QString source = m.dir.filePath(u"run%1.csv"_qs.arg(i));
        const QString map = m.dir.filePath(u"run%1 map.dat"_qs.arg(i));
        for (const auto& [path, text] : {std::pair{source, run.csv}, std::pair{map, identityMap(run.csv, run.fixed)}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        const Outcome o = m.hvn(source, map, QStringList{u"/AUTORUN"_qs, u"/HIDE"_qs} + run.switches, {}, run.type);
        EXPECT_EQ(o.exitCode, run.exitCode) << o.err.toStdString();
        EXPECT_EQ(m.booksProblems(), QString());
    }
    const QString log = m.onlyLog();
    if (!c.lastStatuses.isEmpty()) {
        EXPECT_EQ(loggedStatuses(log), c.lastStatuses) << log.toStdString();
    }
    if (!c.lastStatusesHold.isEmpty()) {
        const QStringList statuses = loggedStatuses(log);
        ASSERT_EQ(statuses.size(), c.lastStatusesHold.size()) << log.toStdString();
        for (qsizetype i = 0; i < statuses.size(); ++i)
            EXPECT_TRUE(statuses[i].contains(c.lastStatusesHold[i])) << statuses[i].toStdString();
    }
    if (!c.logHolds.isEmpty()) {
        EXPECT_EQ(log.count(c.logHolds), 1) << log.toStdString();
    }
    for (const Books& b : c.books) {
        SCOPED_TRACE(b.kind.toStdString());
        QStringList expected = b.lines;
        expected.sort();
        EXPECT_EQ(m.listing(b.kind, b.columns), expected) << m.show(b.kind).toStdString();
    }
    for (const QString& record : c.absent) {
        SCOPED_TRACE(record.toStdString());
        const QString listed = m.show(record.section(u'|', 0, 0));
        EXPECT_FALSE(listed.isEmpty());
        EXPECT_FALSE(listed.contains(record.section(u'|', 1))) << listed.toStdString();
    }
    const Outcome checked = m.checkBooks();
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
}

inline std::string caseName(const std::string& name)
{
    std::string out;
    for (char ch : name)
        out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
}

inline void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

inline std::string paramName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

} // namespace hvn::batch::testing
