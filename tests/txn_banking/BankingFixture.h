#pragma once
// The invoice fixture run for the banking writers: transactions read back from the company
// file by kind, and their lines.
#include "txn/banking/BankingWriters.h"
#include "txn_invoices/InvoiceFixture.h"

#include "objlib/AppObject.h"

#include <algorithm>

namespace hvn::txn::test {

class BankingFixture : public InvoiceFixture {
protected:
    // A case of a table on a new company file, with nothing of the case before.
    void restart()
    {
        options = settings::Options();
        prompter.reset();
        log.clear();
        ignoreErrors = exceptionsOccurred = stopImport = false;
        SetUp();
    }

    // Every saved transaction of a kind, with or without a reference, in the order saved.
    std::vector<objlib::RecordPtr> all(const QString& kind)
    {
        objlib::TxnManager& m = *app->txnManager(kind);
        std::vector<objlib::RecordPtr> out = saved(m, QString());
        m.Clear();
        EXPECT_TRUE(m.Query(QString(QChar(1)), QString()));
        for (int i = 1; i <= m.Count(); ++i)
            out.push_back(m.Item(i));
        m.Clear();
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->rowId < b->rowId; });
        return out;
    }

    std::vector<objlib::RecordPtr> entries(const QString& ref) { return saved(app->JournalEntries(), ref); }

    // "D 1250.00" / "C 75.50" per line, its account and memo after a blank when asked.
    static QStringList journalLines(const objlib::RecordPtr& entry, bool withAccount = false)
    {
        QStringList out;
        const objlib::LineList& lines = entry->JournalLines();
        for (int i = 1; i <= lines.Count(); ++i) {
            const objlib::Line& l = *lines.Item(i);
            QString s = (l.flag(u"IsDebit") ? u"D "_qs : u"C "_qs) + l.money(u"Amount").toString();
            if (withAccount)
                s += u' ' + l.text(u"AccountName") + u' ' + l.text(u"Memo");
            out << s;
        }
        return out;
    }

    void addAccount(const QString& name, int type)
    {
        objlib::AccountManager& m = app->Accounts();
        m.Clear();
        objlib::RecordPtr r = m.Add(type, name, {});
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
    }
};

} // namespace hvn::txn::test
