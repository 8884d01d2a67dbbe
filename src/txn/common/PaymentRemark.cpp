/*
 * Words what a saved payment did beyond its rows. Applications past the number the rows made count
 * as the payment's own, which holds only while those of the rows stand first in the list. Each one
 * is named through documentName, and a booked exchange difference follows.
 */
#include "txn/common/PaymentRemark.h"

#include "objlib/AppObject.h"
#include "objlib/TxnManager.h"
#include "objlib/records/TxnKinds.h"

namespace hvn::txn {

namespace {

const QString kAppliedTo = QStringLiteral("AppliedTo");

// "Invoice 1001" of a transaction the payment applied to, found among the kinds it pays.
QString documentName(objlib::AppObject& app, const objlib::Record& payment, const QString& txnId)
{
    // The target kinds are tried in order and the first record with this TxnID gives the name. A
    // kind without a manager is passed over, and when none has the record the bare ID is used.
    const objlib::TxnKindDef* def = payment.txnDef();
    if (def)
        for (const QString& kind : def->targetKinds)
            if (objlib::TxnManager* m = app.txnManager(kind))
                if (const objlib::RecordPtr t = m->GetByTxnID(txnId)) {
                    const QString ref = t->text(m->def().refMember);
                    return ref.isEmpty() ? m->def().display : m->def().display + u' ' + ref;
                }
    return QStringLiteral("transaction ") + txnId;
}

} // namespace

int appliedCount(const objlib::Record& rec)
{
    const objlib::LineList* applied = rec.findLines(kAppliedTo);
    return applied ? applied->Count() : 0;
}

QString paymentRemark(objlib::AppObject& app, const objlib::Record& saved, int appliedByRows)
{
    QStringList said;
    if (const objlib::LineList* applied = saved.findLines(kAppliedTo); applied && applied->Count() > appliedByRows) {
        QStringList docs;
        // Items count from 1: with 2 applications by rows and 3 in the list, only item 3 is named.
        for (int i = appliedByRows + 1; i <= applied->Count(); ++i) {
            const objlib::Line& l = *applied->Item(i);
            docs << documentName(app, saved, l.text(u"TxnID")) + QStringLiteral(" (") + l.money(u"PaymentAmount").toString()
                        + u')';
        }
        said << QStringLiteral("applied itself to ") + docs.join(QStringLiteral(", "));
    }
    // The shape is asked first, so the member is read only on kinds that have it.
    if (saved.shape().indexOf(u"ExchangeGainLoss") >= 0 && saved.isSet(u"ExchangeGainLoss"))
        if (const core::Money difference = saved.money(u"ExchangeGainLoss"); difference != core::Money())
            said << QStringLiteral("exchange difference %1 booked to %2")
                        .arg(difference.toString(), saved.text(u"ExchangeGainLossAccountName"));
    return said.join(QStringLiteral("; "));
}

} // namespace hvn::txn
