// The manager's checks and writes: Validate's and Save's check, then a save's stages and a
// delete, each in one SQL transaction. A save, in this order:
//
//   check (Validate's too, outside the write lock): names, currency, lines, a journal's balance,
//     and a new record's links, applications and stock as the file is now
//   -> write lock -> take back: the stored record's effects and stock moves, the transactions
//      it replaces deleted
//   -> work out: lines (a missing rate from the line's item), tax, applications, totals, dates,
//      currency -> refusals: links, applications and stock, a reference on file already
//   -> store: reference number, stock moves, the record, the later lines of its items re-costed,
//      its effects, the next number -> commit.
//
// Under the write lock each line's item is found once, by the first step that asks, and handed
// to the steps after (LineItems); the check before it reads the file as it was before the lock.
// A refusal or a failure at any stage writes nothing, and takes what the save filled in back off
// the caller's record (SaveUndo).
#include "objlib/TxnManager.h"
#include "objlib/ManagerHost.h"
#include "objlib/Vetting.h"
#include "objlib/CompanyFile.h"
#include "objlib/CurrencyRules.h"
#include "objlib/stock/Stock.h"
#include "objlib/tax/Tax.h"
#include "objlib/store/LineItems.h"
#include "objlib/TxnEffects.h"
#include "objlib/TxnRules.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnDependents.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"

namespace hvn::objlib {

namespace {
// A transaction as a refusal names it: its kind and its reference, else its TxnID.
QString nameOf(const Record& rec)
{
    const QString ref = rec.text(rec.txnDef()->refMember);
    return QStringLiteral("%1 \"%2\"").arg(rec.txnDef()->display, ref.isEmpty() ? rec.TxnID() : ref);
}

QString existsText(const Record& rec)
{
    const TxnKindDef& def = *rec.txnDef();
    const QString ref = rec.text(def.refMember);
    return ref.isEmpty() ? QStringLiteral("The same %1 is already on file").arg(def.display)
                         : QStringLiteral("A %1 with reference number \"%2\" is already on file").arg(def.display, ref);
}

const QString NoLinesText = QStringLiteral("Transactions must have at least one line item");
const QString UnbalancedText = QStringLiteral("Journal lines do not balance");
} // namespace

bool TxnManager::vet(Record& rec, bool saving)
{
    CompanyFile* cf = m_app.companyFile();
    ErrorList found;
    // A transaction on file already is told as such first, before what it would overdraw; the
    // save tests it again under its write lock.
    if (m_refMustBeNew && !TxnRules::refIsNew(rec, cf->db(), m_samePartyOnly, m_besides)) {
        found.add(err::RefExists, existsText(rec));
        refuse(&rec, found);
        return false;
    }
    Vetter(cf->db(), found).recordAdoptingNames(rec);
    CurrencyRules::vet(cf->db(), cf->facts(), rec, found);
    if (m_rateOnFileOnly)
        if (const QString why = CurrencyRules::missingRate(cf->db(), cf->facts(), rec); !why.isEmpty())
            found.add(err::NotFound, why);
    int lines = 0;
    for (const auto& [name, list] : rec.lineLists())
        lines += list.Count();
    if (m_def.needsLines && lines == 0)
        found.add(err::NoLines, NoLinesText);
    if (m_def.journalBalance) {
        if (const QString range = TxnRules::journalRange(rec); !range.isEmpty())
            found.add(err::OutOfRange, range);
        else if (!TxnRules::balanced(rec))
            found.add(err::Unbalanced, UnbalancedText);
        // A line's side says debit or credit; a negative amount would turn it over unseen.
        for (const auto& [name, list] : rec.lineLists())
            for (int i = 1; i <= list.Count(); ++i)
                if (list.Item(i)->money(u"Amount") < core::Money())
                    found.add(err::OutOfRange, QStringLiteral("Journal line %1 has a negative amount (%2); "
                                                              "a credit is a line with IsDebit False")
                                                   .arg(i)
                                                   .arg(list.Item(i)->money(u"Amount").toString(2)));
    }
    // A stored record's own effects are still on file here; Save checks it again once they are
    // taken back. A new payment's save checks what it pays inside its write lock, as it will be
    // stored: here only Validate does, or a save refused already, to name it beside the rest.
    const bool checkedInWrite = saving && m_def.effect == TxnEffect::PaysBalance;
    if (rec.rowId == 0 && (!checkedInWrite || !found.isEmpty())) {
        const RecordPtr inCurrency = CurrencyRules::withLedger(cf->db(), cf->facts(), rec);
        LineItems items(cf->db());
        TxnEffects::vet(cf->db(), inCurrency ? *inCurrency : rec, items, found);
    }
    if (failed(*cf, u"check the %1")) {
        rec.Errors() = m_errors;
        return false;
    }
    if (!found.isEmpty())
        refuse(&rec, found);
    return found.isEmpty();
}

namespace {

// Takes the stored transaction's effects back, ahead of rewriting or deleting it.
std::optional<RecordPtr> takeBack(Db& db, Stock::Moves& stock, const TxnKindDef& def, qint64 row)
{
    const auto stored = TxnStore::byId(db, def.kind, row);
    if (!stored)
        return std::nullopt;
    RecordPtr rec = TxnStore::load(db, def, *stored);
    if (!TxnEffects::apply(db, *rec, -1) || !stock.takeBack(*rec))
        return std::nullopt;
    return rec;
}

// What a failed save must not leave on the caller's record.
struct SaveUndo {
    Record& rec;
    qint64 row = rec.rowId;
    bool hadRef = rec.isSet(u"RefNumber");
    bool hadDate = rec.isSet(u"TxnDate");
    int applied = rec.findLines(QStringLiteral("AppliedTo")) ? rec.AppliedTo().Count() : 0;
    // What the currency rules fill in; a failed save leaves them as the caller had them. Kept by
    // place in the record, as the save of every row makes one.
    std::vector<std::pair<int, Value>> settled = keep({u"CurrencyName", u"ExchangeRate", u"ARAccountName", u"APAccountName",
                                                       u"TotalAmountInHomeCurrency", u"ExchangeGainLoss",
                                                       u"ExchangeGainLossAccountName"});
    // And the tax the save worked out.
    std::vector<std::pair<int, Value>> taxed = keep({u"SalesTaxTotal", u"Tax1Total", u"Tax2Total", u"SalesTaxPercentage",
                                                     u"IsTaxComputed", u"TaxTotalsWorked", u"CustomerSalesTaxCodeName"});

    std::vector<std::pair<int, Value>> keep(std::initializer_list<core::Literal16> members) const
    {
        std::vector<std::pair<int, Value>> out;
        out.reserve(members.size());
        for (const core::Literal16 m : members)
            if (const int i = rec.shape().indexOf(m); i >= 0)
                out.emplace_back(i, rec.at(i));
        return out;
    }

    void restore()
    {
        rec.rowId = row;
        if (row == 0) {
            rec.unset(u"TxnID");
            for (auto& [name, list] : rec.lineLists())
                for (int i = 1; i <= list.Count(); ++i)
                    list.Item(i)->unset(u"TxnLineID");
        }
        if (!hadRef)
            rec.unset(u"RefNumber");
        if (!hadDate)
            rec.unset(u"TxnDate");
        for (const auto& [at, value] : settled)
            rec.putAt(at, value);
        for (const auto& [at, value] : taxed)
            rec.putAt(at, value);
        if (rec.findLines(QStringLiteral("AppliedTo")))
            while (rec.AppliedTo().Count() > applied)
                rec.AppliedTo().Remove(rec.AppliedTo().Count());
    }
};

} // namespace

QString TxnManager::dependentsRefusal(Db& db, qint64 row)
{
    const auto found = TxnStore::dependents(db, m_def.kind, row);
    if (found.empty())
        return {};
    QStringList names;
    for (const auto& [def, r] : found)
        names << nameOf(*TxnStore::load(db, *def, r));
    const auto stored = TxnStore::byId(db, m_def.kind, row);
    const QString self = stored ? nameOf(*TxnStore::load(db, m_def, *stored)) : TxnStore::txnId(row);
    return QStringLiteral("%1 cannot be deleted while other transactions depend on it: %2")
        .arg(self, names.join(QStringLiteral(", ")));
}

bool TxnManager::takeBackReplaced(Db& db, Stock::Moves& stock, Record& rec, const QStringList& deleting, ErrorList& refused)
{
    if (rec.rowId != 0) {
        const auto stored = takeBack(db, stock, m_def, rec.rowId);
        if (!stored)
            return false;
        TxnEffects::carryComputed(**stored, rec);
    }
    for (const QString& id : deleting) {
        const qint64 row = TxnStore::rowOf(id);
        if (row != 0)
            if (const QString why = dependentsRefusal(db, row); !why.isEmpty())
                refused.add(err::HasDependents, why);
        if (!refused.isEmpty() || row == 0 || row == rec.rowId || !takeBack(db, stock, m_def, row)
            || !TxnStore::remove(db, row))
            return false;
    }
    return true;
}

bool TxnManager::workOut(CompanyFile& cf, LineItems& items, Record& rec, ErrorList& refused)
{
    Db& db = cf.db();
    QString outOfRange = TxnRules::computeLines(rec, db, items);
    if (outOfRange.isEmpty())
        outOfRange = Tax::work(rec, db, items, cf.facts().Country);
    if (m_def.effect == TxnEffect::PaysBalance)
        CurrencyRules::takeLedger(db, cf.facts(), rec);
    const bool applied = TxnEffects::autoApply(db, rec);
    if (outOfRange.isEmpty())
        outOfRange = TxnRules::computeTotals(rec);
    TxnRules::defaultDate(rec);
    TxnRules::defaultDueDate(rec, db);
    if (!applied)
        return false;
    // Tested again under the write lock, as the rate on file may have changed since the check.
    if (m_rateOnFileOnly)
        if (const QString why = CurrencyRules::missingRate(db, cf.facts(), rec); !why.isEmpty())
            refused.add(err::NotFound, why);
    if (outOfRange.isEmpty() && !CurrencyRules::settle(db, cf.facts(), rec))
        outOfRange = QStringLiteral("The total of the %1 in the home currency is outside the money range")
                         .arg(m_def.display);
    if (!outOfRange.isEmpty())
        refused.add(err::OutOfRange, outOfRange);
    else
        TxnEffects::vet(db, rec, items, refused);
    if (m_refMustBeNew && !TxnRules::refIsNew(rec, db, m_samePartyOnly, m_besides)) {
        refused.Clear(); // on file already says all
        refused.add(err::RefExists, existsText(rec));
    }
    return true;
}

bool TxnManager::store(CompanyFile& cf, Stock::Moves& stock, LineItems& items, Record& rec)
{
    Db& db = cf.db();
    // What the lines move is stored with them; what later lines of their items moved follows.
    return TxnRules::assignRef(rec, cf, m_app.autoAssign()) && stock.move(rec, items)
        && (rec.rowId == 0 ? TxnStore::insert(db, rec) : TxnStore::update(db, rec)) && stock.settle(&rec)
        && TxnEffects::apply(db, rec, 1) && TxnRules::noteRef(rec, cf);
}

bool TxnManager::write(Record& rec, const QStringList& deleting)
{
    CompanyFile& cf = *m_app.companyFile();
    Db& db = cf.db();
    SaveUndo undo{rec};
    Transaction tx(db);
    Stock::Moves stock(db);
    LineItems items(db);
    ErrorList refused;
    const auto refusedNow = [&] {
        if (refused.isEmpty())
            return false;
        undo.restore();
        refuse(&rec, refused);
        return true;
    };
    bool ok = tx.ok() && takeBackReplaced(db, stock, rec, deleting, refused);
    if (refusedNow())
        return false;
    ok = ok && workOut(cf, items, rec, refused);
    if (refusedNow())
        return false;
    ok = ok && store(cf, stock, items, rec) && tx.commit();
    if (!ok) {
        undo.restore();
        if (!failed(cf, u"save the %1"))
            fail(err::Storage, QStringLiteral("The company file refused the %1: %2").arg(m_def.display, db.lastError()));
        rec.Errors() = m_errors;
    }
    return ok;
}

bool TxnManager::Delete(const QString& txnId, bool)
{
    CompanyFile* cf = begin(nullptr);
    if (!cf)
        return false;
    const qint64 row = TxnStore::rowOf(txnId);
    bool ok = row != 0 && TxnStore::byId(cf->db(), m_def.kind, row).has_value();
    bool refused = false;
    if (ok) {
        // Tested inside the write lock, so no payment slips in between the test and the delete.
        Transaction tx(cf->db());
        Stock::Moves stock(cf->db());
        const QString why = tx.ok() ? dependentsRefusal(cf->db(), row) : QString();
        refused = !why.isEmpty();
        if (refused)
            fail(err::HasDependents, why);
        ok = tx.ok() && !refused && takeBack(cf->db(), stock, m_def, row) && TxnStore::remove(cf->db(), row)
          && stock.settle(nullptr) && tx.commit();
    }
    if (!ok && !refused && !failed(*cf, u"delete the %1"))
        fail(err::NotFound, QStringLiteral("There is no %1 with TxnID \"%2\"").arg(m_def.display, txnId));
    if (m_app.logging())
        m_app.log(QStringLiteral("Delete %1 %2").arg(m_def.display, txnId),
                  ok ? QStringLiteral("OK") : m_errors.messages().join(QStringLiteral("; ")));
    return ok;
}

} // namespace hvn::objlib
