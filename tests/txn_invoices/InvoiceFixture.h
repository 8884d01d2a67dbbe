#pragma once
// A temporary company file, the options and run state of one import, and a mapped grid built
// from a CSV fixture or by hand; runs the invoice writer the way Finish does.
#include "core/Prompter.h"
#include "support/MappedGrid.h"
#include "support/Questions.h"
#include "support/QStringPrint.h"
#include "core/Text.h"
#include "objlib/CompanyFixture.h"
#include "session/CompanyFacts.h"
#include "settings/Options.h"
#include "app/Switches.h"
#include "txn/common/WriterFrame.h"
#include "txn/invoices/InvoiceWriter.h"

#include <QDateTime>
#include <QFile>

#include <ostream>

namespace hvn::txn::test {

using hvn::test::csvGrid;
using hvn::test::mappedGrid;


inline QStringList trimmedRow(const core::Grid& fg3, int r)
{
    QStringList cells;
    for (const QString& c : fg3.rowTexts(r))
        cells << core::trim(c);
    return cells;
}

// The status logged for each grid row, in row order ("" for a row never logged). A line goes
// to the first row of equal cells still without a status; a line that finds none is counted
// in *extra.
inline QStringList statusesByRow(const QStringList& entries, const core::Grid& fg3, int* extra)
{
    QStringList byRow(fg3.rows() - 1);
    *extra = 0;
    for (const QString& entry : entries)
        for (const QString& line : entry.split(QStringLiteral("\r\n"))) {
            const QStringList f = line.split(u'\t');
            if (f.size() < 3 || f[0] == u"Date/Time")
                continue;
            int r = 1;
            while (r < fg3.rows() && !(byRow[r - 1].isEmpty() && f.mid(2) == trimmedRow(fg3, r)))
                ++r;
            if (r < fg3.rows())
                byRow[r - 1] = f[1];
            else
                ++*extra;
        }
    return byRow;
}

class InvoiceFixture : public objlib::test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        options.cboQBItemType.entries = settings::itemTypeEntries();
        options.cboQBItemType.index = options.cboQBItemType.find(QStringLiteral("Service"));
        options.cboQBAccount.freeText = QStringLiteral("Sales");
        options.chkExceptionFile.checked = true;
        options.chkValidate.checked = true;
    }

    WriterEnv env()
    {
        WriterEnv e(*app, prompter, options, fg3, log, ignoreErrors, exceptionsOccurred, stopImport);
        e.importType = importType;
        e.msgBoxTitle = QStringLiteral("Halvern");
        e.clearAddrValue = clearAddrValue;
        e.facts = session::readCompanyFacts(*app, app->Session().Country(), switches);
        e.facts.UseUOM = e.facts.HasUnitOfMeasureSets; // as start-up sets it
        e.switches = &switches;
        e.customFields = customFields;
        e.pumpEvents = [this] {
            if (afterRow)
                afterRow();
        };
        e.loadExceptions = [this] { ++logWindows; };
        return e;
    }

    // Finish: the validate pass when ticked and, when it returns true, the import pass.
    bool importAll(const WriterSpec& spec = invoiceSpec())
    {
        WriterEnv e = env();
        if (options.chkValidate.checked) {
            e.statusPrefix = QStringLiteral("Validating ");
            if (!runWriter(spec, e, true)) {
                expectBooksAddUp();
                return false;
            }
        }
        e.statusPrefix = QStringLiteral("Processing ");
        const bool ran = runWriter(spec, e, false);
        expectBooksAddUp();
        return ran;
    }

    QStringList rowStatuses() { return statusesByRow(log.entries(), fg3, &extraLines); }

    // Saved invoices of a reference.
    std::vector<objlib::RecordPtr> invoices(const QString& ref) { return saved(app->Invoices(), ref); }

    // Saved transactions of a manager's kind with a reference.
    static std::vector<objlib::RecordPtr> saved(objlib::TxnManager& m, const QString& ref)
    {
        m.Clear();
        EXPECT_TRUE(m.Query(ref, ref));
        std::vector<objlib::RecordPtr> out;
        for (int i = 1; i <= m.Count(); ++i)
            out.push_back(m.Item(i));
        m.Clear();
        return out;
    }

    QStringList lineItems(const objlib::RecordPtr& inv)
    {
        QStringList items;
        for (int i = 1; i <= inv->ItemLines().Count(); ++i)
            items << inv->ItemLines().Item(i)->text(u"ItemName");
        return items;
    }

    QStringList questions() const { return hvn::test::questionTexts(prompter); }

    QString importType = QStringLiteral("Invoice");
    QString clearAddrValue; // " " when addresses are cleared
    core::ScriptedPrompter prompter;
    settings::Options options;
    app::Switches switches;
    core::Grid fg3;
    core::TxnLog log{[] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); }};
    mapping::CustomFieldNames customFields;
    bool ignoreErrors = false;
    bool exceptionsOccurred = false;
    bool stopImport = false;
    std::function<void()> afterRow;
    int logWindows = 0;
    int extraLines = 0;
};

} // namespace hvn::txn::test
