#pragma once
// The invoice fixture run for the purchase writers: a payee's names in the company file, the
// transactions of a reference read back, and a grid built from captions and rows.
#include "txn/purchases/PurchaseWriters.h"
#include "txn_invoices/InvoiceFixture.h"

#include "objlib/AppObject.h"

namespace hvn::txn::test {

struct PurchaseKind {
    const char* name;
    const char16_t* importType;
    const WriterSpec& (*spec)();
    const char16_t* accountCaption; // the bank or card account column
};

inline void PrintTo(const PurchaseKind& k, std::ostream* os)
{
    *os << k.name;
}

inline const PurchaseKind kCheck{"Check", u"Check", &checkSpec, u"Bank Account"};
inline const PurchaseKind kEmployeeCheck{"EmployeeCheck", u"Check (Employee)", &employeeCheckSpec, u"Bank Account"};
inline const PurchaseKind kCharge{"CreditCardCharge", u"Credit Card Charge", &creditCardChargeSpec, u"Credit Card Account"};
inline const PurchaseKind kCredit{"CreditCardCredit", u"Credit Card Credit", &creditCardCreditSpec, u"Credit Card Account"};

class PurchaseFixture : public InvoiceFixture {
protected:
    void use(const PurchaseKind& k)
    {
        kind = &k;
        importType = QString::fromUtf16(k.importType);
    }

    bool importKind() { return importAll(kind->spec()); }

    objlib::TxnManager& manager() { return *app->txnManager(kind->spec().txnKind); }

    std::vector<objlib::RecordPtr> saved(const QString& ref) { return InvoiceFixture::saved(manager(), ref); }

    // The saved transaction of a reference and payee, or null.
    objlib::RecordPtr of(const QString& ref, const QString& payee)
    {
        for (const objlib::RecordPtr& t : saved(ref))
            if (t->text(u"PayeeName") == payee)
                return t;
        return nullptr;
    }

    // A name record with an address; the kind is "Vendor", "Customer", "OtherName" or "Employee".
    objlib::RecordPtr addName(const QString& kindName, const QString& name, const QString& line1, const QString& city)
    {
        objlib::ListManager& m = *app->listManager(kindName);
        objlib::RecordPtr r = m.Add(name, true, {});
        objlib::MemberSet& a = r->sub(kindName == u"Customer" ? u"BillAddress" : u"Address");
        a.set(u"Line1", line1);
        a.set(u"City", city);
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        return r;
    }

    QString account() const { return QString::fromUtf16(kind->accountCaption); }

    // A mapped grid whose rows name the kind's bank or card account first.
    core::Grid withAccount(const QStringList& captions, std::vector<QStringList> rows) const
    {
        const QString name = kind->accountCaption == std::u16string_view(u"Bank Account") ? QStringLiteral("Checking")
                                                                                          : QStringLiteral("Visa");
        for (QStringList& r : rows)
            r.prepend(name);
        return mappedGrid(QStringList{account()} + captions, rows);
    }

    // "Member" of the header or "Address.Member" of a transaction.
    static QString member(const objlib::RecordPtr& t, const QString& path)
    {
        const QStringList p = path.split(u'.');
        return p.size() == 1 ? t->get(p[0]).text() : t->sub(p[0]).get(p[1]).text();
    }

    // "account amount" for each expense line.
    static QStringList expenseLines(const objlib::RecordPtr& t)
    {
        QStringList out;
        for (int i = 1; i <= t->ExpenseLines().Count(); ++i) {
            const objlib::Line& l = *t->ExpenseLines().Item(i);
            out << l.text(u"AccountName") + u' ' + l.money(u"Amount").toString();
        }
        return out;
    }

    const PurchaseKind* kind = nullptr;
};

} // namespace hvn::txn::test
