#pragma once
// What customers owe in a company file, for the payment writers' tests:
//   invoices INV-1 Acme 100.00, INV-2 Acme 50.00, INV-3 Acme:Job1 40.00, INV-4 Baker 20.00;
//   statement charge SC-1 Acme 30.00; check CK-7 to Office Depot whose expense line names the
//   job Acme:Job1 (25.00); journal entry JE-5 whose A/R line names Acme (15.00).
#include "objlib/AppObject.h"
#include "support/QStringPrint.h"

#include <gtest/gtest.h>

namespace hvn::test {

inline void saveOrFail(objlib::TxnManager& m, objlib::RecordPtr& r)
{
    EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
}

inline void addOpenReceivables(objlib::AppObject& app)
{
    for (const auto& [name, parent] :
         {std::pair(u"Acme"_qs, QString()), std::pair(u"Job1"_qs, u"Acme"_qs), std::pair(u"Baker"_qs, QString())}) {
        objlib::RecordPtr c = app.Customers().Add(name, true, parent);
        EXPECT_TRUE(app.Customers().Save(c));
    }
    objlib::RecordPtr vendor = app.Vendors().Add(u"Office Depot"_qs, true, {});
    EXPECT_TRUE(app.Vendors().Save(vendor));
    objlib::RecordPtr item = app.Items().AddServiceSalesOrPurchase(u"Service"_qs, {}, {}, 0, u"Sales"_qs, {});
    EXPECT_TRUE(app.Items().Save(item));

    objlib::TxnManager& invoices = app.Invoices();
    for (const auto& [ref, customer, amount] :
         {std::tuple(u"INV-1"_qs, u"Acme"_qs, 100.0), std::tuple(u"INV-2"_qs, u"Acme"_qs, 50.0),
          std::tuple(u"INV-3"_qs, u"Acme:Job1"_qs, 40.0), std::tuple(u"INV-4"_qs, u"Baker"_qs, 20.0)}) {
        invoices.Clear();
        objlib::RecordPtr inv = invoices.New();
        inv->set(u"CustomerName", customer);
        inv->set(u"RefNumber", ref);
        inv->set(u"ARAccountName", u"Accounts Receivable"_qs);
        objlib::Line& l = inv->ItemLines().Add();
        l.set(u"ItemName", u"Service"_qs);
        l.set(u"Quantity", 1.0);
        l.set(u"Rate", amount);
        saveOrFail(invoices, inv);
    }

    objlib::TxnManager& charges = app.StatementCharges();
    charges.Clear();
    objlib::RecordPtr charge = charges.New();
    charge->set(u"CustomerName", u"Acme"_qs);
    charge->set(u"RefNumber", u"SC-1"_qs);
    charge->set(u"ItemName", u"Service"_qs);
    charge->set(u"Quantity", 1.0);
    charge->set(u"Rate", 30.0);
    saveOrFail(charges, charge);

    objlib::TxnManager& checks = app.Checks();
    checks.Clear();
    objlib::RecordPtr check = checks.New();
    check->set(u"BankAccountName", u"Checking"_qs);
    check->set(u"PayeeName", u"Office Depot"_qs);
    check->set(u"RefNumber", u"CK-7"_qs);
    objlib::Line& expense = check->ExpenseLines().Add();
    expense.set(u"AccountName", u"Payroll Expenses"_qs);
    expense.set(u"Amount", core::Money::fromDouble(25));
    expense.set(u"CustomerName", u"Acme:Job1"_qs);
    saveOrFail(checks, check);

    objlib::TxnManager& journal = app.JournalEntries();
    journal.Clear();
    objlib::RecordPtr entry = journal.New();
    entry->set(u"RefNumber", u"JE-5"_qs);
    entry->JournalLines().AddJournalLine(u"Accounts Receivable"_qs, core::Money::fromDouble(15), true, u"Acme"_qs);
    entry->JournalLines().AddJournalLine(u"Sales"_qs, core::Money::fromDouble(15), false);
    saveOrFail(journal, entry);
}

// The same, put into the company file at the path before a run opens it.
inline void seedOpenReceivables(const QString& company)
{
    objlib::AppObject app;
    ASSERT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, company, 0));
    addOpenReceivables(app);
}

} // namespace hvn::test
