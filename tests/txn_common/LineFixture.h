#pragma once
// A temporary company file with the options, switches and list writers the line writers read,
// and a small way to lay out a mapped grid.
#include "objlib/CompanyFixture.h"
#include "settings/Options.h"
#include "settings/Switches.h"
#include "txn/common/LineContext.h"

namespace hvn::txn::test {

// Row 0 the captions (also the column keys), then one row per list of cells.
inline core::Grid mappedGrid(const QStringList& captions, const std::vector<QStringList>& rows)
{
    core::Grid g(1, int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        g.setText(0, c, captions[c]);
        g.setColKey(c, captions[c]);
    }
    for (const QStringList& r : rows)
        g.addRow(r);
    return g;
}

class LineFixture : public objlib::test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        wire();
    }

    void reopen(const objlib::CompanyFacts& facts)
    {
        open(facts);
        wire();
    }

    // Stand-ins for the list-record writers: find the name, else add it.
    void wire()
    {
        ctx = LineContext{};
        ctx.app = app.get();
        ctx.options = &options;
        ctx.switches = &switches;
        objlib::AppObject* a = app.get();
        ctx.lists.item = [a, this](const QString& name, double price, const QString& desc) {
            itemsWritten << name;
            if (!a->Items().Find(name)) {
                objlib::RecordPtr r = a->Items().AddServiceSalesOrPurchase(name, {}, desc, price, u"Sales"_qs, {});
                (void)a->Items().Save(r);
            }
        };
        ctx.lists.salesTaxCode = [a, this](const QString& code) {
            taxCodesWritten << code;
            if (!a->SalesTaxCodes().Find(code)) {
                objlib::RecordPtr r = a->SalesTaxCodes().Add(code, {}, 1);
                (void)a->SalesTaxCodes().Save(r);
            }
        };
        ctx.lists.expenseAccount = [a](const QString& name) {
            if (!a->Accounts().Find(name)) {
                objlib::RecordPtr r = a->Accounts().Add(7, name, {});
                (void)a->Accounts().Save(r);
            }
        };
        ctx.lists.className = [a](const QString& name) {
            if (!a->Classes().Find(name)) {
                objlib::RecordPtr r = a->Classes().Add(name);
                (void)a->Classes().Save(r);
            }
        };
        ctx.lists.customerName = [a, this](const QString& name) -> QString {
            customersTried << name;
            if (a->Customers().Find(name))
                return {};
            objlib::RecordPtr r = a->Customers().Add(name);
            if (a->Customers().Save(r))
                return {};
            return a->Customers().Errors().Count() ? a->Customers().Errors().Item(1).Message : u"refused"_qs;
        };
    }

    TxnDraft draft(const QString& kind, const QString& party)
    {
        objlib::TxnManager* m = app->txnManager(kind);
        m->Clear();
        objlib::RecordPtr r = m->New();
        r->set(kind == u"Bill" || kind == u"PurchaseOrder" ? u"VendorName" : u"CustomerName", party);
        return TxnDraft(r);
    }

    settings::Options options;
    settings::Switches switches;
    LineContext ctx;
    QStringList itemsWritten;
    QStringList taxCodesWritten;
    QStringList customersTried;
};

} // namespace hvn::txn::test
