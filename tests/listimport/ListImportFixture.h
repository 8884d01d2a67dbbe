#pragma once
// A temporary company file, the options and run state of one list import, and a mapped grid
// from a CSV fixture or built by hand; runs a list writer the way Finish does.
#include "core/Prompter.h"
#include "app/Switches.h"
#include "listimport/ListFrame.h"
#include "objlib/CompanyFixture.h"
#include "settings/Options.h"
#include "support/MappedGrid.h"
#include "support/Questions.h"
#include "support/QStringPrint.h"

#include <QDateTime>
#include <QFile>

namespace hvn::listimport::test {

using hvn::test::csvGrid;
using hvn::test::mappedGrid;

inline QString fixture(const char* name)
{
    return QStringLiteral(HVN_SOURCE_DIR "/tests/listimport/fixtures/") + QLatin1String(name);
}


class ListImportFixture : public objlib::test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        options.chkExceptionFile.checked = true;
    }

    txn::WriterEnv env(const QString& importType)
    {
        txn::WriterEnv e(*app, prompter, options, fg3, log, ignoreErrors, exceptionsOccurred, stopImport);
        e.importType = importType;
        e.statusPrefix = QStringLiteral("Processing ");
        e.msgBoxTitle = QStringLiteral("Halvern");
        e.customFields = customFields;
        e.facts = session::readCompanyFacts(*app, app->Session().Country(), app::Switches{});
        e.facts.UseUOM = e.facts.HasUnitOfMeasureSets; // as start-up sets it
        e.pumpEvents = [this] {
            if (afterRow)
                afterRow();
        };
        e.loadExceptions = [this] { ++logWindows; };
        return e;
    }

    // Finish: the writer's one pass, run state cleared first.
    bool import(bool (*writer)(txn::WriterEnv&), const QString& importType)
    {
        exceptionsOccurred = ignoreErrors = false;
        log.clear();
        txn::WriterEnv e = env(importType);
        return writer(e);
    }

    // The status of each logged row line, in log order, and the row it carries (its first cell).
    QStringList statuses() const
    {
        QStringList out;
        for (const QString& entry : log.entries())
            for (const QString& line : entry.split(QStringLiteral("\r\n"))) {
                const QStringList f = line.split(u'\t');
                if (f.size() >= 2 && f[0] != u"Date/Time")
                    out << f[1];
            }
        return out;
    }

    QStringList questions() const { return hvn::test::questionTexts(prompter); }

    QString lastSaid() const { return prompter.asked().empty() ? QString() : prompter.asked().back().text; }

    objlib::RecordPtr find(objlib::ListManager& m, const QString& fullName)
    {
        m.Clear();
        return m.Find(fullName);
    }

    core::ScriptedPrompter prompter;
    settings::Options options;
    core::Grid fg3;
    core::TxnLog log{[] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); }};
    mapping::CustomFieldNames customFields;
    bool ignoreErrors = false;
    bool exceptionsOccurred = false;
    bool stopImport = false;
    std::function<void()> afterRow;
    int logWindows = 0;
};

} // namespace hvn::listimport::test
