/*
 * Carries records of one transaction kind between callers and the company file. A new record waits
 * in m_pending until a save passes vet() and write(); a query fills m_result instead, mostly with
 * bare ids that are decoded when asked for. Once m_queried is set, counting and indexing answer
 * from m_result, until Clear() turns them back to the held records. Calls that start an operation
 * go through begin(), which empties the error state, and check failed() after reading, so the
 * errors left behind belong to the latest operation.
 */
#include "objlib/TxnManager.h"
#include "objlib/ManagerHost.h"
#include "objlib/CompanyFile.h"
#include "objlib/records/NameKey.h"
#include "objlib/TxnRules.h"
#include "objlib/store/PaidHeaders.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnDependents.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"

namespace hvn::objlib {

// Drops held records and results alike, and makes Count() and Item() speak of held records again.
// Options set through the setters, such as the one for new references, stay as they are.
void TxnManager::Clear()
{
    m_pending.clear();
    m_result.clear();
    m_queried = false;
    m_errors.Clear();
    m_last = {};
}

// The caller and m_pending share one object, so what the caller fills in is what Save() writes.
// After a query the new record is held but does not show in Count() or Item() until Clear().
RecordPtr TxnManager::New(const QString& first)
{
    auto rec = std::make_shared<Record>(&m_def);
    rec->owner = this;
    // A kind without a newMember ignores the first value.
    if (!first.isEmpty() && !m_def.newMember.isEmpty())
        rec->set(m_def.newMember, first);
    m_pending.push_back(rec);
    return rec;
}

// The newest held record. After two calls of New(), Save() writes the second; once that is saved
// and dropped, the next Save() takes the first.
RecordPtr TxnManager::held()
{
    return m_pending.empty() ? nullptr : m_pending.back();
}

void TxnManager::fail(int number, const QString& message)
{
    m_errors.add(number, message);
    m_last = {number, message};
}

// Takes the failure out of the company file, so it is reported once. `doing` is completed with the
// kind's display name: "read the %1" becomes "read the Invoice". The host is told as well.
bool TxnManager::failed(CompanyFile& cf, QStringView doing)
{
    if (!cf.hasFailure())
        return false;
    const CallError e = cf.takeFailure(doing.toString().arg(m_def.display));
    fail(int(e.number), e.description);
    m_app.noteFailure(e);
    return true;
}

// Starts an operation; null means no company file is open, with the error already noted. `rec` may
// be null, and then the errors are kept in the manager alone.
CompanyFile* TxnManager::begin(Record* rec)
{
    m_errors.Clear();
    m_last = {};
    if (rec)
        rec->Errors().Clear();
    CompanyFile* cf = m_app.companyFile();
    // Discards a failure left over from earlier work, which failed() would otherwise blame on this
    // operation.
    if (cf)
        (void)cf->takeFailure({});
    if (!cf) {
        fail(err::NoSession, QStringLiteral("No company file is open"));
        if (rec)
            rec->Errors() = m_errors;
    }
    return cf;
}

// `found` must hold at least one error, since its first (items count from 1) becomes the last
// error.
void TxnManager::refuse(Record* rec, const ErrorList& found)
{
    m_errors = found;
    m_last = {found.Item(1).Number, found.Item(1).Message};
    if (rec)
        rec->Errors() = found;
}


bool TxnManager::Validate()
{
    return Validate(held());
}

// begin() runs ahead of the null check, so even a refused null record starts from a clean error
// list and a missing company file is reported first.
bool TxnManager::Validate(const RecordPtr& rec)
{
    if (!begin(rec.get()))
        return false;
    if (!rec) {
        fail(err::NotFound, QStringLiteral("No %1 to validate").arg(m_def.display));
        return false;
    }
    const bool ok = vet(*rec);
    if (m_app.logging())
        m_app.log(QStringLiteral("Validate ") + rec->describe(),
                  ok ? QStringLiteral("OK") : m_errors.messages().join(QStringLiteral("; ")));
    return ok;
}

// With nothing held this passes a null record on, which Replace() refuses with NotFound.
bool TxnManager::Save()
{
    RecordPtr rec = held();
    return Save(rec);
}

bool TxnManager::Save(RecordPtr& rec)
{
    return Replace(rec, {});
}

// write() runs only when vet() accepted the record. On failure a held record stays in m_pending,
// so it can be corrected and saved again.
bool TxnManager::Replace(RecordPtr& rec, const QStringList& oldTxnIds)
{
    if (!begin(rec.get()))
        return false;
    if (!rec) {
        fail(err::NotFound, QStringLiteral("No %1 to save").arg(m_def.display));
        return false;
    }
    const bool ok = vet(*rec, true) && write(*rec, oldTxnIds);
    if (m_app.logging())
        m_app.log(QStringLiteral("Save ") + rec->describe(),
                  ok ? QStringLiteral("OK TxnID=%1").arg(rec->TxnID()) : m_errors.messages().join(QStringLiteral("; ")));
    if (ok) {
        // The record may have come from elsewhere; from here on it belongs to this manager. The
        // erase goes by pointer and does nothing when the record was not held here.
        rec->owner = this;
        std::erase(m_pending, rec);
    }
    return ok;
}

// An empty list can mean no dependents or a failed read; the error list tells them apart.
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

// Keeps the ids alone; each transaction is read when it is asked for.
void TxnManager::setResult(std::vector<qint64> ids, const QString& what)
{
    m_result.clear();
    m_result.reserve(ids.size());
    for (const qint64 id : ids)
        m_result.push_back({id, nullptr, {}});
    noteResult(what);
}

// Keeps the header data the query already read, which PeekPaid() uses in place of another lookup
// by id.
void TxnManager::setResult(std::vector<TxnRow> rows, const QString& what)
{
    m_result.clear();
    m_result.reserve(rows.size());
    for (TxnRow& row : rows)
        m_result.push_back({row.id, nullptr, std::move(row.data)});
    noteResult(what);
}

// Marks the result as current even when it is empty, so a search without hits counts 0 and does
// not fall back to the held records.
void TxnManager::noteResult(const QString& what)
{
    m_queried = true;
    if (m_app.logging())
        m_app.log(QStringLiteral("Query %1 %2").arg(m_def.display, what), QStringLiteral("%1 found").arg(m_result.size()));
}

// Does not return null: without a company file, after a failed read or for a deleted transaction
// the caller gets a record with just its TxnID. It does not call begin(), so a failure here is
// added to the errors already listed.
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

// Copies the record because the peeked one is shared and read-only, while this one is handed out
// to be changed.
RecordPtr TxnManager::decodeFound(qint64 id)
{
    RecordPtr rec = peekFound(id)->clone();
    rec->owner = this;
    return rec;
}

bool TxnManager::Query(const QString& fromRef, const QString& toRef, bool, qint64, qint64 status, const QString&)
{
    // Emptied before anything can fail, so a failed query leaves no earlier result behind.
    m_result.clear();
    m_queried = true;
    CompanyFile* cf = begin(nullptr);
    if (!cf)
        return false;
    // Any status other than OpenOnly, NotPaidOnly included, applies no balance filter here.
    const TxnStore::Balance balance = status == OpenOnly ? TxnStore::Balance::Open : TxnStore::Balance::Any;
    const QString what = QStringLiteral("%1 \"%2\" to \"%3\"");
    // One reference finds a few, read at once: a payment's lookup then reads no row twice.
    if (fromRef == toRef && !fromRef.isEmpty()) {
        // These rows come with their header data; the range query below yields ids only.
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

// Shared by the party queries. The name is folded with foldKey before the search, so its letter
// case does not matter.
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
    const QString which = balance == TxnStore::Balance::Open    ? QStringLiteral("open ")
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
    // The amount and `atMost` count only for bills with NotPaidOnly. With AllTxns and an owing of
    // 500, the amount is ignored and the vendor's transactions all come back.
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
    setResult(std::move(ids),
              m_app.logging()
                  ? QStringLiteral("unpaid of \"%1\" owing %2").arg(vendor, core::Money::fromUnits(owing).toString(2))
                  : QString());
    return true;
}

bool TxnManager::QueryOpen(const QString& customer, bool, const QString&)
{
    return QueryByEntity(customer, true);
}

// Does not go through begin(), so a line asking for its item leaves the current errors alone.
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

// Counts from 1: Item(1) is m_result[0], and 0 or an index past the end gives null. The decoded
// record is kept in its slot, so later calls return the same object with the caller's changes.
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

// Takes the nearest source: the record Item() handed out, then the header data the query kept,
// then the file. Held records are not considered, so before a query it returns nothing.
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

// Unlike Item(), leaves the slot empty, so a later Item() still decodes its own copy.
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

// A transaction not found gives null without an error, while a failed read gives null with one.
// The query result is left alone.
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
    // The record is not added to m_pending, so Save() without an argument does not write it; pass
    // it to Save(rec).
    RecordPtr rec = TxnStore::load(cf->db(), m_def, *row);
    rec->owner = this;
    return rec;
}

// Stores custom fields without the checks of vet(). Errors end up in both the manager and the
// record.
bool TxnManager::SaveCustomFields(Record& rec)
{
    CompanyFile* cf = begin(&rec);
    if (!cf)
        return false;
    // A rowId of 0 means never saved; the lookup also catches a transaction deleted since.
    bool ok = rec.rowId != 0 && TxnStore::byId(cf->db(), m_def.kind, rec.rowId).has_value();
    if (!ok) {
        fail(err::NotFound, QStringLiteral("The %1 has not been saved").arg(m_def.display));
    } else {
        // Only the custom fields change: the stored record is reloaded so nothing else set
        // on the in-memory copy since its save slips in.
        RecordPtr stored = TxnStore::load(cf->db(), m_def, *TxnStore::byId(cf->db(), m_def.kind, rec.rowId));
        for (const CustomField& f : rec.CustomFields().fields())
            stored->CustomFields().Item(f.Name).Value = f.Value;
        // Lines are paired by position, not by TxnLineID, up to the shorter list: with three lines
        // in memory and two stored, the third is passed over.
        for (auto& [name, list] : rec.lineLists()) {
            LineList& target = stored->lines(name);
            for (int i = 1; i <= list.Count() && i <= target.Count(); ++i)
                for (const CustomField& f : list.Item(i)->CustomFields().fields())
                    target.Item(i)->CustomFields().Item(f.Name).Value = f.Value;
        }
        Transaction tx(cf->db());
        // Each step runs only if the one before succeeded, so a failed update is not committed.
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
