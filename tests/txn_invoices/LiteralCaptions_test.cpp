// Columns found by a caption: a literal's by its address, once a pass; a caption made at run
// time by its text, wherever its buffer lies. And the address blocks' columns, spelled once for
// every writer, each read from its own column.
#include "txn/common/PurchaseHeader.h"
#include "txn/invoices/InvoiceWriter.h"
#include "txn_invoices/InvoiceFixture.h"

#include <cstring>

namespace hvn::txn::test {

namespace {

// A caption made at run time, by whatever route the frame takes one: a buffer used again for
// another text must read that text's column. (The frame once keyed such a pointer by its
// address, and answered the column of the buffer's first text.)
template <class Pass>
QString runtimeCell(const Pass& pass, int row, const char16_t* caption)
{
    if constexpr (requires { pass.cell(row, caption); })
        return pass.cell(row, caption);
    else
        return pass.cell(row, QString::fromUtf16(caption));
}

TEST_F(InvoiceFixture, ACaptionMadeAtRunTimeReadsItsOwnColumnInABufferUsedAgain)
{
    fg3 = mappedGrid({u"Item"_qs, u"Rate"_qs}, {{u"Widget"_qs, u"12.50"_qs}});
    WriterEnv e = env();
    WriterPass pass(invoiceSpec(), e, true);
    char16_t buffer[8] = u"Item";
    EXPECT_EQ(runtimeCell(pass, 1, buffer), u"Widget"_qs);
    std::memcpy(buffer, u"Rate", sizeof(u"Rate"));
    EXPECT_EQ(runtimeCell(pass, 1, buffer), u"12.50"_qs);
    // The literal of the same text finds the same column.
    EXPECT_EQ(pass.cell(1, u"Rate"), u"12.50"_qs);
}

// Every address column of every block filled with a value of its own and read back through the
// shared table: a caption spelled otherwise than the file's column would read "".
TEST_F(InvoiceFixture, EveryAddressColumnOfEveryBlockIsReadFromItsOwnColumn)
{
    options.AddrLine5 = true;
    const QStringList blocks = {u"Address"_qs, u"BillTo"_qs, u"ShipTo"_qs};
    const QStringList parts = {u"Line1"_qs, u"Line2"_qs, u"Line3"_qs,      u"Line4"_qs,  u"Line5"_qs,
                               u"City"_qs,  u"State"_qs, u"PostalCode"_qs, u"Country"_qs};
    QStringList captions;
    QStringList values;
    for (const QString& b : blocks)
        for (const QString& p : parts) {
            captions << b + u' ' + p;
            values << b + u'-' + p;
        }
    fg3 = mappedGrid(captions, {values});
    WriterEnv e = env();
    WriterPass pass(invoiceSpec(), e, true);
    app->Invoices().Clear();
    TxnDraft draft(app->Invoices().New());
    const HeaderWork h{pass, draft.record(), 1};
    const AddressBlock kinds[] = {AddressBlock::Address, AddressBlock::BillTo, AddressBlock::ShipTo};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(blocks[b].toStdString());
        const lists::AddressValues a = addressCells(h, kinds[b]);
        const QString got[] = {a.line1, a.line2, a.line3, a.line4, a.line5, a.city, a.state, a.postalCode, a.country};
        for (int p = 0; p < parts.size(); ++p)
            EXPECT_EQ(got[p], blocks[b] + u'-' + parts[p]) << parts[p].toStdString();
    }
}

} // namespace

} // namespace hvn::txn::test
