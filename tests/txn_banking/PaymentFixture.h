#pragma once
// Customers with open invoices and statement charges to pay, and the payments read back.
#include "txn_banking/BankingFixture.h"

namespace hvn::txn::test {

class PaymentFixture : public BankingFixture {
protected:
    void SetUp() override
    {
        BankingFixture::SetUp();
        importType = QStringLiteral("Receive Payment");
        addItem(QStringLiteral("Widget"));
        for (const char* name : {"Baker", "Cole"})
            addList(app->Customers(), QString::fromLatin1(name));
        addList(app->Customers(), QStringLiteral("Kitchen"), QStringLiteral("Baker"));
    }

    // Finish: the validate pass when ticked, then the import pass; the status texts kept.
    bool importPayments(const WriterSpec& spec, bool autoRun = false)
    {
        WriterEnv e = env();
        e.autoRunMode = autoRun;
        e.status = [this](const QString& s) { statusTexts << s; };
        for (bool validate : {true, false}) {
            if (validate && !options.chkValidate.checked)
                continue;
            e.statusPrefix = validate ? u"Validating "_qs : u"Processing "_qs;
            if (!runWriter(spec, e, validate)) {
                expectBooksAddUp();
                return false;
            }
        }
        expectBooksAddUp();
        return true;
    }

    // A saved invoice of one line owing the amount.
    objlib::RecordPtr openInvoice(const QString& ref, const QString& customer, double amount)
    {
        objlib::RecordPtr inv = invoice(customer, {QStringLiteral("Widget")}, amount);
        inv->set(u"RefNumber", ref);
        EXPECT_TRUE(app->Invoices().Save(inv)) << app->Invoices().Errors().messages().join(u';').toStdString();
        return inv;
    }

    objlib::RecordPtr openCharge(const QString& ref, const QString& customer, double amount)
    {
        objlib::TxnManager& m = app->StatementCharges();
        m.Clear();
        objlib::RecordPtr charge = m.New();
        charge->set(u"CustomerName", customer);
        charge->set(u"ItemName", QStringLiteral("Widget"));
        charge->set(u"Quantity", 1.0);
        charge->set(u"Rate", amount);
        charge->set(u"RefNumber", ref);
        EXPECT_TRUE(m.Save(charge)) << m.Errors().messages().join(u';').toStdString();
        return charge;
    }

    // The open balance of a saved transaction, read again from the company file.
    QString balance(const QString& kind, const objlib::RecordPtr& r)
    {
        objlib::TxnManager& m = *app->txnManager(kind);
        m.Clear();
        const objlib::RecordPtr back = m.GetByTxnID(r->TxnID());
        EXPECT_TRUE(back);
        return back ? back->money(u"BalanceRemaining").toString(2) : QString();
    }

    // Every saved payment as "customer check total auto applied[txn amount discount account;...] ar".
    QStringList payments()
    {
        QStringList out;
        for (const objlib::RecordPtr& p : all(QStringLiteral("ReceivePayment"))) {
            QStringList applied;
            for (int k = 1; k <= p->AppliedTo().Count(); ++k) {
                const objlib::Line& l = *p->AppliedTo().Item(k);
                applied << u"%1 %2 %3 %4"_qs.arg(refOf(l.text(u"TxnID")), l.money(u"PaymentAmount").toString(2),
                                                 l.money(u"DiscountAmount").toString(2), l.text(u"DiscountAccountName"));
            }
            out << u"%1|%2|%3|%4|%5|%6"_qs.arg(
                p->text(u"CustomerName"), p->text(u"CheckNumber"), p->money(u"TotalAmount").toString(2),
                p->flag(u"IsAutoApply") ? u"auto"_qs : u"-"_qs, applied.join(u';'), p->text(u"ARAccountName"));
        }
        return out;
    }

    QStringList statusTexts;

    // The reference of an invoice or statement charge by its TxnID.
    QString refOf(const QString& txnId)
    {
        for (const char* kind : {"Invoice", "StatementCharge"}) {
            objlib::TxnManager& m = *app->txnManager(QString::fromLatin1(kind));
            m.Clear();
            if (const objlib::RecordPtr r = m.GetByTxnID(txnId))
                return r->text(u"RefNumber");
        }
        return txnId;
    }
};

} // namespace hvn::txn::test
