#pragma once
// The invoice fixture run for the other sales kinds: one import type, its writer's table and
// its manager, with the transactions of a reference read back from the company file.
#include "txn/sales/SalesTxnWriters.h"
#include "txn_invoices/InvoiceFixture.h"

#include "objlib/AppObject.h"

namespace hvn::txn::test {

struct SalesKind {
    const char* name;
    const char16_t* importType;
    const WriterSpec& (*spec)();
};

inline void PrintTo(const SalesKind& k, std::ostream* os)
{
    *os << k.name;
}

inline const std::vector<SalesKind>& salesKinds()
{
    static const std::vector<SalesKind> kinds = {
        {"Estimate", u"Estimate", &estimateSpec},
        {"SalesOrder", u"Sales Order", &salesOrderSpec},
        {"SalesReceipt", u"Sales Receipt", &salesReceiptSpec},
    };
    return kinds;
}

class SalesFixture : public InvoiceFixture {
protected:
    void use(const SalesKind& k)
    {
        kind = &k;
        importType = QString::fromUtf16(k.importType);
    }

    bool importKind() { return importAll(kind->spec()); }

    objlib::TxnManager& manager() { return *app->txnManager(kind->spec().txnKind); }

    std::vector<objlib::RecordPtr> saved(const QString& ref) { return InvoiceFixture::saved(manager(), ref); }

    // The one transaction of a reference.
    objlib::RecordPtr one(const QString& ref)
    {
        const auto found = saved(ref);
        EXPECT_EQ(found.size(), 1u) << ref.toStdString();
        return found.empty() ? nullptr : found.front();
    }

    const SalesKind* kind = nullptr;
};

} // namespace hvn::txn::test
