/*
 * Links a received line to the purchase-order line it fulfils, if enough of that line is still
 * open. The order is found by number, its first line of the same item is taken, and the open
 * quantity is compared with the received one before both link fields are set. The item and
 * quantity are read from the line itself, so this column must stand after those columns in a
 * writer's table. Links set on earlier lines of the draft are what later lines count as already
 * taken.
 */
#include "txn/purchases/OrderMatch.h"
#include "core/Numbers.h"

#include "objlib/AppObject.h"
#include "objlib/records/LineQuantity.h"
#include "objlib/TxnRules.h"
#include "objlib/records/NameKey.h"


namespace hvn::txn {

namespace {

// What the other lines of the pending transaction already take of that order line: two lines of
// one receipt must not both receive what is open only once.
double takenByPending(TxnDraft& draft, const objlib::Line& self, const QString& orderLineId)
{
    objlib::LineList& lines = draft.record().ItemLines();
    double taken = 0;
    for (int k = 1; k <= lines.Count(); ++k) {
        const objlib::Line* l = lines.Item(k);
        if (l != &self && l->text(u"LinkTxnLineID") == orderLineId)
            taken += objlib::TxnRules::lineQuantity(*l);
    }
    return taken;
}

// An item listed twice on the order matches its first line only, even when that line is filled and
// the second is open.
const objlib::Line* firstLineOfItem(objlib::Record& order, const QString& item)
{
    objlib::LineList& lines = order.ItemLines();
    for (int k = 1; k <= lines.Count(); ++k)
        if (objlib::sameNameKey(lines.Item(k)->text(u"ItemName"), item))
            return lines.Item(k);
    return nullptr;
}

// The cell is shown as typed, so 3 open against a cell of 5 reads "EXCEEDS OPEN QTY (3, 5)", and a
// blank cell leaves nothing after the comma.
QString qtyRemark(const char* what, double open, const QString& qtyCell)
{
    return QString::fromLatin1(what) + QStringLiteral(" (") + openQtyText(open) + QStringLiteral(", ") + qtyCell
         + QStringLiteral(")");
}

} // namespace

QString openQtyText(double open)
{
    return core::formatNumber(open, 7);
}

LineResult receiveAgainstOrderColumn(LineWork& w)
{
    const QString number = w.cell(u"Receive Against PO #");
    if (number.isEmpty())
        return LineResult::success();
    objlib::TxnManager* orders = w.pass.env().app.txnManager(QStringLiteral("PurchaseOrder"));
    if (!orders)
        return LineResult::success();
    orders->Clear();
    // A failed query fails the row, while a query that finds no order only leaves a remark.
    if (!orders->QueryAnyCase(number))
        return LineResult::failure(writerPlace(w.pass.spec().writerName), w.step, orders->lastError().description,
                                   kLibraryRefused);
    if (orders->Count() < 1) {
        w.pass.noteRow(w.row, kNoPoMatch);
        return LineResult::success();
    }
    const objlib::RecordPtr order = orders->Item(1);
    const objlib::Line* match = firstLineOfItem(*order, w.line.text(u"ItemName"));
    if (!match) {
        w.pass.noteRow(w.row, kNoItemMatch);
        return LineResult::success();
    }
    // With 10 ordered, 4 filled and 5 taken by another line of this draft, 1 is open; receiving 2
    // then gives a remark and no link.
    const double open = match->number(u"Quantity") - match->number(u"FilledQuantity")
                      - takenByPending(w.draft, w.line, match->TxnLineID());
    // A blank "Items Qty" is one unit here as in the line's value, which the company file reckons.
    const double received = objlib::TxnRules::lineQuantity(w.line);
    // Absorbs binary rounding: 0.3 ordered less 0.1 filled comes out just under 0.2, and receiving
    // 0.2 would otherwise be refused.
    constexpr double tolerance = 1e-9;
    if (open < received - tolerance) {
        w.pass.noteRow(w.row, qtyRemark("EXCEEDS OPEN QTY", open, w.cell(u"Items Qty")));
        return LineResult::success();
    }
    // Links are set only after every check has passed, so a refused line takes nothing from the
    // order for the lines after it.
    if (LineResult r = w.set(u"LinkTxnID", order->TxnID()); !r.ok)
        return r;
    if (LineResult r = w.set(u"LinkTxnLineID", match->TxnLineID()); !r.ok)
        return r;
    if (open > received + tolerance)
        w.pass.noteRow(w.row, qtyRemark("SMALLER OPEN QTY", open, w.cell(u"Items Qty")));
    return LineResult::success();
}

} // namespace hvn::txn
