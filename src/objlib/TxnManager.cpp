#include "objlib/TxnManager.h"
#include "objlib/AppObject.h"
#include "objlib/Checker.h"
#include "objlib/OpenTxns.h"
#include "objlib/CompanyFile.h"
#include "objlib/CurrencyRules.h"
#include "objlib/Stock.h"
#include "objlib/Tax.h"
#include "objlib/TxnEffects.h"
#include "objlib/TxnRules.h"
#include "objlib/TxnStore.h"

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
}

void TxnManager::Clear()
{
    m_pending.clear();
    m_result.clear();
    m_queried = false;
    m_errors.Clear();
    m_last = {};
}

RecordPtr TxnManager::New(const QString& first)
{
    auto rec = std::make_shared<Record>(&m_def);
    rec->owner = this;
    if (!first.isEmpty() && !m_def.newMember.isEmpty())
        rec->set(m_def.newMember, first);
    m_pending.push_back(rec);
    return rec;
}

RecordPtr TxnManager::held()
{
    return m_pending.empty() ? nullptr : m_pending.back();
}

void TxnManager::fail(int number, const QString& message)
{
    m_errors.add(number, message);
    m_last = {number, message};
}

bool TxnManager::failed(CompanyFile& cf, QStringView doing)
{
    if (!cf.hasFailure())
        return false;
    const CallError e = cf.takeFailure(doing.toString().arg(m_def.display));
    fail(int(e.number), e.description);
    m_app.noteFailure(e);
    return true;
}

CompanyFile* TxnManager::begin(Record* rec)
{
    m_errors.Clear();
    m_last = {};
    if (rec)
        rec->Errors().Clear();
    CompanyFile* cf = m_app.companyFile();
    if (cf)
        (void)cf->takeFailure({});
    if (!cf) {
        fail(err::NoSession, QStringLiteral("No company file is open"));
        if (rec)
            rec->Errors() = m_errors;
    }
    return cf;
}

void TxnManager::refuse(Record* rec, const ErrorList& found)
{
    m_errors = found;
    m_last = {found.Item(1).Number, found.Item(1).Message};
    if (rec)
        rec->Errors() = found;
}

bool TxnManager::check(Record& rec, bool saving)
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
    Checker(cf->db(), found).recordAdoptingNames(rec);
    CurrencyRules::check(cf->db(), cf->facts(), rec, found);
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
                                                   .arg(i).arg(list.Item(i)->money(u"Amount").toString(2)));
    }
    // A stored record's own effects are still on file here; Save checks it again once they are
    // taken back. A new payment's save checks what it pays inside its write lock, as it will be
    // stored: here only Validate does, or a save refused already, to name it beside the rest.
    const bool checkedInWrite = saving && m_def.effect == TxnEffect::PaysBalance;
    if (rec.rowId == 0 && (!checkedInWrite || !found.isEmpty())) {
        const RecordPtr inCurrency = CurrencyRules::withLedger(cf->db(), cf->facts(), rec);
        TxnEffects::check(cf->db(), inCurrency ? *inCurrency : rec, found);
    }
    if (failed(*cf, u"check the %1")) {
        rec.Errors() = m_errors;
        return false;
    }
    if (!found.isEmpty())
        refuse(&rec, found);
    return found.isEmpty();
}

bool TxnManager::Validate()
{
    return Validate(held());
}

bool TxnManager::Validate(const RecordPtr& rec)
{
    if (!begin(rec.get()))
        return false;
    if (!rec) {
        fail(err::NotFound, QStringLiteral("No %1 to validate").arg(m_def.display));
        return false;
    }
    const bool ok = check(*rec);
    if (m_app.logging())
        m_app.log(QStringLiteral("Validate ") + rec->describe(),
              ok ? QStringLiteral("OK") : m_errors.messages().join(QStringLiteral("; ")));
    return ok;
}

bool TxnManager::Save()
{
    RecordPtr rec = held();
    return Save(rec);
}

bool TxnManager::Save(RecordPtr& rec)
{
    return Replace(rec, {});
}

bool TxnManager::Replace(RecordPtr& rec, const QStringList& oldTxnIds)
{
    if (!begin(rec.get()))
        return false;
    if (!rec) {
        fail(err::NotFound, QStringLiteral("No %1 to save").arg(m_def.display));
        return false;
    }
    const bool ok = check(*rec, true) && write(*rec, oldTxnIds);
    if (m_app.logging())
        m_app.log(QStringLiteral("Save ") + rec->describe(),
              ok ? QStringLiteral("OK TxnID=%1").arg(rec->TxnID()) : m_errors.messages().join(QStringLiteral("; ")));
    if (ok) {
        rec->owner = this;
        std::erase(m_pending, rec);
    }
    return ok;
}

namespace {

// Takes the stored transaction's effects back, ahead of rewriting or deleting it.
std::optional<RecordPtr> takeBack(Db& db, Stock::Ledger& stock, const TxnKindDef& def, qint64 row)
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
    std::vector<std::pair<int, Value>> settled = keep({u"CurrencyName", u"ExchangeRate", u"ARAccountName",
                                                       u"APAccountName", u"TotalAmountInHomeCurrency"});
    // And the tax the save worked out.
    std::vector<std::pair<int, Value>> taxed = keep({u"SalesTaxTotal", u"Tax1Total", u"Tax2Total", u"SalesTaxPercentage",
                                                     u"IsTaxComputed", u"CustomerSalesTaxCodeName"});

    std::vector<std::pair<int, Value>> keep(std::initializer_list<const char16_t*> members) const
    {
        std::vector<std::pair<int, Value>> out;
        out.reserve(members.size());
        for (const char16_t* m : members)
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

std::vector<RecordPtr> TxnManager::Dependents(const QString& txnId)
{
    std::vector<RecordPtr> out;
    CompanyFile* cf = begin(nullptr);
    if (!cf)
        return out;
    for (const auto& [def, row] : TxnStore::dependents(cf->db(), m_def.kind, TxnStore::rowOf(txnId)))
        out.push_back(TxnStore::load(cf->db(), *def, row));
    (void)failed(*cf, u"read what depends on the %1");
    return out;
}

bool TxnManager::write(Record& rec, const QStringList& deleting)
{
    CompanyFile& cf = *m_app.companyFile();
    Db& db = cf.db();
    SaveUndo undo{rec};
    Transaction tx(db);
    Stock::Ledger stock(db);
    bool ok = tx.ok();
    if (ok && rec.rowId != 0) {
        const auto stored = takeBack(db, stock, m_def, rec.rowId);
        ok = stored.has_value();
        if (ok)
            TxnEffects::carryComputed(**stored, rec);
    }
    ErrorList refused;
    for (const QString& id : deleting) {
        const qint64 row = TxnStore::rowOf(id);
        if (ok && row != 0)
            if (const QString why = dependentsRefusal(db, row); !why.isEmpty())
                refused.add(err::HasDependents, why);
        ok = ok && refused.isEmpty() && row != 0 && row != rec.rowId && takeBack(db, stock, m_def, row)
            && TxnStore::remove(db, row);
    }
    if (!refused.isEmpty()) {
        undo.restore();
        refuse(&rec, refused);
        return false;
    }
    QString outOfRange = TxnRules::computeLines(rec, db);
    if (outOfRange.isEmpty())
        outOfRange = Tax::work(rec, db, cf.facts().Country);
    ok = ok && TxnEffects::autoApply(db, rec);
    if (outOfRange.isEmpty())
        outOfRange = TxnRules::computeTotals(rec);
    TxnRules::defaultDate(rec);
    TxnRules::defaultDueDate(rec, db);
    if (ok && outOfRange.isEmpty() && !CurrencyRules::settle(db, cf.facts(), rec))
        outOfRange = QStringLiteral("The total of the %1 in the home currency is outside the money range").arg(m_def.display);
    if (ok && !outOfRange.isEmpty())
        refused.add(err::OutOfRange, outOfRange);
    else if (ok)
        TxnEffects::check(db, rec, refused);
    if (ok && m_refMustBeNew && !TxnRules::refIsNew(rec, db, m_samePartyOnly, m_besides)) {
        refused.Clear(); // on file already says all
        refused.add(err::RefExists, existsText(rec));
    }
    if (!refused.isEmpty()) {
        undo.restore();
        refuse(&rec, refused);
        return false;
    }
    ok = ok && TxnRules::assignRef(rec, cf, m_app.Session().AutoAssignFlag());
    // What the lines move is stored with them; what later lines of their items moved follows.
    ok = ok && stock.move(rec);
    ok = ok && (rec.rowId == 0 ? TxnStore::insert(db, rec) : TxnStore::update(db, rec)) && stock.settle(&rec);
    ok = ok && TxnEffects::apply(db, rec, 1) && TxnRules::noteRef(rec, cf) && tx.commit();
    if (!ok) {
        undo.restore();
        if (!failed(cf, u"save the %1"))
            fail(err::Storage, QStringLiteral("The company file refused the %1: %2").arg(m_def.display, db.lastError()));
        rec.Errors() = m_errors;
    }
    return ok;
}

void TxnManager::setResult(std::vector<qint64> ids, const QString& what)
{
    m_result.clear();
    m_result.reserve(ids.size());
    for (const qint64 id : ids)
        m_result.push_back({id, nullptr, {}});
    noteResult(what);
}

void TxnManager::setResult(std::vector<TxnRow> rows, const QString& what)
{
    m_result.clear();
    m_result.reserve(rows.size());
    for (TxnRow& row : rows)
        m_result.push_back({row.id, nullptr, std::move(row.data)});
    noteResult(what);
}

void TxnManager::noteResult(const QString& what)
{
    m_queried = true;
    if (m_app.logging())
        m_app.log(QStringLiteral("Query %1 %2").arg(m_def.display, what),
              QStringLiteral("%1 found").arg(m_result.size()));
}

std::shared_ptr<const Record> TxnManager::peekFound(qint64 id, bool headerWillDo)
{
    CompanyFile* cf = m_app.companyFile();
    std::shared_ptr<const Record> found;
    if (cf)
        found = headerWillDo ? TxnStore::peekHeader(cf->db(), m_def, id) : TxnStore::peek(cf->db(), m_def, id);
    if (cf)
        (void)failed(*cf, u"read the %1");
    if (found)
        return found;
    // Gone since the query (another program deleted it): it reads as its TxnID alone.
    auto gone = std::make_shared<Record>(&m_def);
    gone->put(u"TxnID", TxnStore::txnId(id));
    gone->markStored();
    return gone;
}

RecordPtr TxnManager::decodeFound(qint64 id)
{
    RecordPtr rec = peekFound(id)->clone();
    rec->owner = this;
    return rec;
}

bool TxnManager::Query(const QString& fromRef, const QString& toRef, bool, qint64, qint64 status, const QString&)
{
    m_result.clear();
    m_queried = true;
    CompanyFile* cf = begin(nullptr);
    if (!cf)
        return false;
    const TxnStore::Balance balance = status == OpenOnly ? TxnStore::Balance::Open : TxnStore::Balance::Any;
    const QString what = QStringLiteral("%1 \"%2\" to \"%3\"");
    // One reference finds a few, read at once: a payment's lookup then reads no row twice.
    if (fromRef == toRef && !fromRef.isEmpty()) {
        std::vector<TxnRow> rows = TxnStore::queryRef(cf->db(), m_def.kind, fromRef, balance);
        if (failed(*cf, u"read the %1 transactions"))
            return false;
        setResult(std::move(rows), m_app.logging() ? what.arg(m_def.refMember, fromRef, toRef) : QString());
        return true;
    }
    std::vector<qint64> ids = TxnStore::query(cf->db(), m_def.kind, fromRef, toRef, balance);
    if (failed(*cf, u"read the %1 transactions"))
        return false;
    setResult(std::move(ids), m_app.logging() ? what.arg(m_def.refMember, fromRef, toRef) : QString());
    return true;
}

bool TxnManager::queryByEntity(const QString& entityFullName, TxnStore::Balance balance)
{
    m_result.clear();
    m_queried = true;
    CompanyFile* cf = begin(nullptr);
    if (!cf)
        return false;
    std::vector<qint64> ids = TxnStore::queryByEntity(cf->db(), m_def.kind, foldKey(entityFullName), balance);
    if (failed(*cf, u"read the %1 transactions"))
        return false;
    const QString which = balance == TxnStore::Balance::Open      ? QStringLiteral("open ")
                          : balance == TxnStore::Balance::NotPaid ? QStringLiteral("unpaid ")
                                                                  : QString();
    setResult(std::move(ids), m_app.logging() ? QStringLiteral("%1of \"%2\"").arg(which, entityFullName) : QString());
    return true;
}

bool TxnManager::QueryByEntity(const QString& entityFullName, bool openOnly)
{
    return queryByEntity(entityFullName, openOnly ? TxnStore::Balance::Open : TxnStore::Balance::Any);
}

// With NotPaidOnly, an amount other than zero (in money units) keeps the bills owing exactly
// that: a bill not paid never owes zero, so zero keeps them all.
bool TxnManager::QueryByVendor(const QString& vendor, qint64 status, qint64 owing, const QString&, qint64 atMost)
{
    if (status != NotPaidOnly || owing == 0 || m_def.kind != u"Bill")
        return queryByEntity(vendor, status == NotPaidOnly ? TxnStore::Balance::NotPaid : TxnStore::Balance::Any);
    m_result.clear();
    m_queried = true;
    CompanyFile* cf = begin(nullptr);
    if (!cf)
        return false;
    std::vector<qint64> ids = TxnStore::billsOwing(cf->db(), foldKey(vendor), owing, atMost);
    if (failed(*cf, u"read the %1 transactions"))
        return false;
    setResult(std::move(ids), m_app.logging() ? QStringLiteral("unpaid of \"%1\" owing %2")
                                                    .arg(vendor, core::Money::fromUnits(owing).toString(2))
                                              : QString());
    return true;
}

bool TxnManager::QueryOpen(const QString& customer, bool, const QString&)
{
    return QueryByEntity(customer, true);
}

std::optional<LineItemInfo> TxnManager::itemInfo(const QString& itemName)
{
    CompanyFile* cf = m_app.companyFile();
    if (!cf)
        return std::nullopt;
    return TxnRules::itemInfo(cf->db(), itemName);
}

int TxnManager::Count() const
{
    return int(m_queried ? m_result.size() : m_pending.size());
}

RecordPtr TxnManager::Item(int index)
{
    const std::size_t i = std::size_t(index - 1);
    if (!m_queried)
        return index < 1 || i >= m_pending.size() ? nullptr : m_pending[i];
    if (index < 1 || i >= m_result.size())
        return nullptr;
    Found& f = m_result[i];
    if (!f.rec)
        f.rec = decodeFound(f.id);
    return f.rec;
}

std::shared_ptr<const Record> TxnManager::Peek(int index)
{
    return peekAt(index, false);
}

std::shared_ptr<const Record> TxnManager::PeekHeader(int index)
{
    return peekAt(index, true);
}

std::optional<PaidHeader> TxnManager::PeekPaid(int index)
{
    const std::size_t i = std::size_t(index - 1);
    if (!m_queried || index < 1 || i >= m_result.size())
        return std::nullopt;
    const Found& f = m_result[i];
    CompanyFile* cf = m_app.companyFile();
    if (f.rec)
        return TxnStore::paidOf(*f.rec);
    if (!cf)
        return std::nullopt;
    if (!f.data.isEmpty())
        return TxnStore::paidHeader(cf->db(), m_def, TxnRow{f.id, f.data});
    std::optional<PaidHeader> found = TxnStore::paidHeader(cf->db(), QStringList{m_def.kind}, f.id);
    (void)failed(*cf, u"read the %1");
    return found;
}

std::shared_ptr<const Record> TxnManager::peekAt(int index, bool headerWillDo)
{
    const std::size_t i = std::size_t(index - 1);
    if (!m_queried)
        return index < 1 || i >= m_pending.size() ? nullptr : m_pending[i];
    if (index < 1 || i >= m_result.size())
        return nullptr;
    // One handed out by Item may have been changed since: that is the one to read.
    const Found& f = m_result[i];
    return f.rec ? f.rec : peekFound(f.id, headerWillDo);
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
        Stock::Ledger stock(cf->db());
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

RecordPtr TxnManager::GetByTxnID(const QString& txnId, bool, const QString&)
{
    CompanyFile* cf = begin(nullptr);
    if (!cf)
        return nullptr;
    const auto row = TxnStore::byId(cf->db(), m_def.kind, TxnStore::rowOf(txnId));
    if (failed(*cf, u"read the %1"))
        return nullptr;
    if (m_app.logging())
        m_app.log(QStringLiteral("GetByTxnID %1 %2").arg(m_def.display, txnId),
              row ? QStringLiteral("found") : QStringLiteral("not found"));
    if (!row)
        return nullptr;
    RecordPtr rec = TxnStore::load(cf->db(), m_def, *row);
    rec->owner = this;
    return rec;
}

bool TxnManager::SaveCustomFields(Record& rec)
{
    CompanyFile* cf = begin(&rec);
    if (!cf)
        return false;
    bool ok = rec.rowId != 0 && TxnStore::byId(cf->db(), m_def.kind, rec.rowId).has_value();
    if (!ok) {
        fail(err::NotFound, QStringLiteral("The %1 has not been saved").arg(m_def.display));
    } else {
        // Only the custom fields change: the stored record is reloaded so nothing else set
        // on the in-memory copy since its save slips in.
        RecordPtr stored = TxnStore::load(cf->db(), m_def, *TxnStore::byId(cf->db(), m_def.kind, rec.rowId));
        for (const CustomField& f : rec.CustomFields().fields())
            stored->CustomFields().Item(f.Name).Value = f.Value;
        for (auto& [name, list] : rec.lineLists()) {
            LineList& target = stored->lines(name);
            for (int i = 1; i <= list.Count() && i <= target.Count(); ++i)
                for (const CustomField& f : list.Item(i)->CustomFields().fields())
                    target.Item(i)->CustomFields().Item(f.Name).Value = f.Value;
        }
        Transaction tx(cf->db());
        ok = tx.ok() && TxnStore::update(cf->db(), *stored) && tx.commit();
        if (!ok)
            fail(err::Storage, QStringLiteral("The company file refused the custom fields: %1").arg(cf->db().lastError()));
    }
    if (!ok)
        rec.Errors() = m_errors;
    if (m_app.logging())
        m_app.log(QStringLiteral("SaveCustomFields %1 %2").arg(m_def.display, rec.TxnID()),
              ok ? QStringLiteral("OK") : m_errors.messages().join(QStringLiteral("; ")));
    return ok;
}

} // namespace hvn::objlib
