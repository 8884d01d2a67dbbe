/*
 * Builds everything a line writer needs into one LineContext, ctx, and keeps a record of the list
 * writes it causes. SetUp opens the company file and then calls wire, which must run again
 * whenever the file is replaced, because ctx holds plain pointers into app and listCx. The wrapped
 * writers still do the real work, so records are created as in a run.
 */
#pragma once
// A temporary company file with the options, switches and list writers the line writers read,
// and a small way to lay out a mapped grid.
#include "app/Switches.h"
#include "objlib/CompanyFixture.h"
#include "core/Prompter.h"
#include "support/MappedGrid.h"
#include "support/QStringPrint.h"
#include "lists/ListContext.h"
#include "settings/Options.h"
#include "app/Switches.h"
#include "txn/common/LineContext.h"

namespace hvn::txn::test {

using hvn::test::mappedGrid;

class LineFixture : public objlib::test::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        wire();
    }

    void reopen(const objlib::CompanyFileFacts& facts)
    {
        open(facts);
        wire();
    }

    // The list-record writers of the run, each call noted for the tests to look at.
    void wire()
    {
        options.cboQBItemType.entries = settings::itemTypeEntries();
        options.cboQBItemType.index = options.cboQBItemType.find(u"Service"_qs);
        options.cboQBAccount.freeText = u"Sales"_qs;
        listCx = std::make_unique<lists::ListContext>(lists::ListContext{
            *app, prompter, options, run, session::readCompanyFacts(*app, app->Session().Country(), app::Switches{})});
        // Starts from an empty context, which also drops any writer a test had put in place of
        // these.
        ctx = LineContext{};
        ctx.app = app.get();
        ctx.facts = &listCx->company;
        ctx.options = &options;
        ctx.switches = &switches;
        const ListWriters real = listWriters(*listCx);
        ctx.lists = real;
        // real is captured by value, so the wrapper calls the original writer and not itself. The
        // name is noted first, so failed tries are listed too.
        ctx.lists.item = [real, this](const QString& name, double price, const QString& desc) {
            itemsWritten << name;
            real.item(name, price, desc);
        };
        ctx.lists.salesTaxCode = [real, this](const QString& code) {
            taxCodesWritten << code;
            real.salesTaxCode(code);
        };
        ctx.lists.customerName = [real, this](const QString& name) {
            customersTried << name;
            return real.customerName(name);
        };
    }

    TxnDraft draft(const QString& kind, const QString& party)
    {
        objlib::TxnManager* m = app->txnManager(kind);
        m->Clear();
        objlib::RecordPtr r = m->New();
        // Bills and purchase orders take a vendor; any other kind takes a customer.
        r->set(kind == u"Bill" || kind == u"PurchaseOrder" ? u"VendorName" : u"CustomerName", party);
        return TxnDraft(r);
    }

    core::ScriptedPrompter prompter;
    lists::ImportRun run;
    std::unique_ptr<lists::ListContext> listCx;
    settings::Options options;
    app::Switches switches;
    LineContext ctx;
    QStringList itemsWritten;
    QStringList taxCodesWritten;
    QStringList customersTried;
};

} // namespace hvn::txn::test
