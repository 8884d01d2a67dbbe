#pragma once
// One manager per transaction kind: a new record to fill, Validate (writes nothing), Save (one
// SQL transaction), queries by reference number, delete, reload by TxnID, custom fields.
// The same manager is reached through AppObject and through Company.
#include "objlib/records/ErrorList.h"
#include "objlib/records/Record.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnRow.h"
#include <QSet>
#include <vector>

namespace hvn::objlib {

class ManagerHost;
class CompanyFile;
class LineItems;
namespace Stock {
class Moves;
}

class TxnManager : public RecordOwner {
public:
    TxnManager(ManagerHost& app, const TxnKindDef& def) : m_app(app), m_def(def) {}
    TxnManager(const TxnManager&) = delete;
    TxnManager& operator=(const TxnManager&) = delete;

    [[nodiscard]] const TxnKindDef& def() const { return m_def; }

    void Clear();
    // A new empty record, held by the manager until saved; a kind that takes a first value in
    // New (the inventory adjustment's account) gets it when the text is not empty.
    RecordPtr New(const QString& first = {});
    // Checks the held record (or the one given) without writing anything.
    [[nodiscard]] bool Validate();
    [[nodiscard]] bool Validate(const RecordPtr& rec);
    // Writes the held record (or the one given) in one SQL transaction; on success the record
    // carries its TxnID, its lines' TxnLineID, amounts, totals and balance.
    [[nodiscard]] bool Save();
    [[nodiscard]] bool Save(RecordPtr& rec);
    // Validates the record, then deletes the transactions named and saves the record, all in
    // one SQL transaction: a refused record deletes nothing.
    [[nodiscard]] bool Replace(RecordPtr& rec, const QStringList& oldTxnIds);

    // Transactions whose reference lies between the bounds; both empty matches only
    // transactions with an empty reference. A status of OpenOnly keeps those with an open
    // balance (invoices not fully paid).
    static constexpr qint64 AllTxns = 1;
    static constexpr qint64 OpenOnly = 3;
    bool Query(const QString& fromRef, const QString& toRef, bool unused1 = false, qint64 unused2 = 0,
               qint64 status = AllTxns, const QString& unused4 = {});
    // The transactions of one party (customer, vendor...), by full name ignoring case.
    bool QueryByEntity(const QString& entityFullName, bool openOnly = false);
    // The bills of a vendor; a status of NotPaidOnly keeps those not paid (a balance other than
    // zero), found through an index without reading the paid ones.
    static constexpr qint64 NotPaidOnly = 4;
    // Library side: with NotPaidOnly, an `owing` amount (money units) keeps the bills whose
    // balance is that amount, the first `atMost` of them by id when that is above zero.
    bool QueryByVendor(const QString& vendor, qint64 status = AllTxns, qint64 owing = 0, const QString& unused3 = {},
                       qint64 atMost = 0);
    // The open transactions (statement charges with a balance) of a customer.
    bool QueryOpen(const QString& customer, bool unused1 = true, const QString& unused2 = {});
    // Library side: as QueryOpen for a caller looking for the reference, upper-cased, among
    // them: of the statement charges, the ones it may be, in the same order, each one that is
    // among them; the caller tests each, as it would the whole answer of QueryOpen.
    bool QueryOpenOfRef(const QString& customer, const QString& reference);
    // Library side: the open transactions of the kind whose reference is the given one in any
    // letter case (foldKey), by id. A payment names its invoice as a person typed it, and the
    // company file holds one invoice per reference whatever its case: the exact Query, which is
    // cheap, comes first, this only when it found nothing.
    bool QueryOpenAnyCase(const QString& reference);
    // Library side: the transactions of the reference as Query finds them, or when it finds none,
    // those whose reference is the given one in another letter case (foldKey), by id. A bill
    // payment or a linked order names the bill or order by a reference typed in another file,
    // and the company file takes two references differing only in case for one.
    bool QueryAnyCase(const QString& reference, qint64 status = AllTxns);

    // Library side: what a line's ItemInfo reads.
    [[nodiscard]] std::optional<LineItemInfo> itemInfo(const QString& itemName) override;
    // Query result since the last Clear; before any query, the held records. A found
    // transaction is read and decoded when Item first hands it out, as the file holds it then:
    // a caller that stops at the first that suits reads no other.
    [[nodiscard]] int Count() const;
    [[nodiscard]] RecordPtr Item(int index);
    // As Item, for a caller that only reads it: the decoded transaction is shared, not copied.
    [[nodiscard]] std::shared_ptr<const Record> Peek(int index);
    // As Peek, for a caller that reads the header alone (a payment's lookup): a transaction not
    // decoded yet is read without its lines.
    [[nodiscard]] std::shared_ptr<const Record> PeekHeader(int index);
    // Library side: what paying the found transaction reads of it (reference, party, ledger
    // account, balance), without decoding its record; nothing when it is gone since the query.
    // One handed out by Item is read as it is now in memory.
    [[nodiscard]] std::optional<PaidHeader> PeekPaid(int index);

    // Refused, with an error naming them, while other saved transactions depend on it (payments
    // applied to it, lines linked to its lines): they would be left pointing at nothing.
    [[nodiscard]] bool Delete(const QString& txnId, bool unused = true);
    // The saved transactions that depend on that one, as Delete names them.
    [[nodiscard]] std::vector<RecordPtr> Dependents(const QString& txnId);
    [[nodiscard]] RecordPtr GetByTxnID(const QString& txnId, bool unused1 = true, const QString& unused2 = {});
    // Stores the custom-field values of the record and of its lines.
    [[nodiscard]] bool SaveCustomFields(Record& rec) override;

    ErrorList& Errors() { return m_errors; }
    [[nodiscard]] const CallError& lastError() const { return m_last; }
    [[nodiscard]] bool OptionFlag() const { return m_optionFlag; }
    // Save refuses a record whose reference is on file already (of the same party when asked),
    // tested inside the save's write lock so two runs cannot both write it. A record without a
    // reference is then refused when one of the same party, date, total and applications is on
    // file. The transactions named in `besides` do not count (the caller's own).
    void setRefMustBeNew(bool on, bool samePartyOnly = false, const QSet<QString>& besides = {})
    {
        m_refMustBeNew = on;
        m_samePartyOnly = samePartyOnly;
        m_besides = besides;
    }
    void setOptionFlag(bool on) { m_optionFlag = on; }
    // A record that gives no exchange rate takes its currency's rate on file; in another than the
    // home currency it is refused when that has none (the writers: a rate of 1 nobody gave would
    // book its foreign amount as home money).
    void setRateOnFileOnly(bool on) { m_rateOnFileOnly = on; }

private:
    [[nodiscard]] CompanyFile* begin(Record* rec);
    // `saving`: ahead of write(), which checks some of it again inside the write lock.
    [[nodiscard]] bool vet(Record& rec, bool saving = false);
    [[nodiscard]] bool write(Record& rec, const QStringList& deleting);
    // The stages of write(), inside its SQL transaction. The stored record's effects taken back
    // and the transactions named deleted; a delete refused goes into `refused`.
    [[nodiscard]] bool takeBackReplaced(Db& db, Stock::Moves& stock, Record& rec, const QStringList& deleting,
                                        ErrorList& refused);
    // The record's lines, tax, applications, totals and dates worked out, then what the file
    // refuses of it put in `refused`; false when the file failed.
    [[nodiscard]] bool workOut(CompanyFile& cf, LineItems& items, Record& rec, ErrorList& refused);
    // The record, its stock moves and its effects stored; the caller commits.
    [[nodiscard]] bool store(CompanyFile& cf, Stock::Moves& stock, LineItems& items, Record& rec);
    void refuse(Record* rec, const ErrorList& found);
    void fail(int number, const QString& message);
    // True after a failed read or write since begin(), with the failure in the error list.
    [[nodiscard]] bool failed(CompanyFile& cf, QStringView doing); // doing: "%1" for the kind
    [[nodiscard]] RecordPtr held();
    // The refusal of a delete while others depend on the transaction; empty when none do.
    [[nodiscard]] QString dependentsRefusal(Db& db, qint64 row);
    void setResult(std::vector<qint64> ids, const QString& what);
    void setResult(std::vector<TxnRow> rows, const QString& what);
    void noteResult(const QString& what);
    [[nodiscard]] RecordPtr decodeFound(qint64 id);
    [[nodiscard]] std::shared_ptr<const Record> peekAt(int index, bool headerWillDo);
    [[nodiscard]] std::shared_ptr<const Record> peekFound(qint64 id, bool headerWillDo = false);
    bool queryByEntity(const QString& entityFullName, TxnStore::Balance balance);

    ManagerHost& m_app;
    const TxnKindDef& m_def;
    std::vector<RecordPtr> m_pending;
    struct Found {
        qint64 id = 0;
        RecordPtr rec;   // decoded on first use
        QByteArray data; // the header as the query read it, when it did
    };
    std::vector<Found> m_result;
    bool m_queried = false;
    bool m_optionFlag = false;
    bool m_refMustBeNew = false;
    bool m_samePartyOnly = false;
    bool m_rateOnFileOnly = false;
    QSet<QString> m_besides;
    ErrorList m_errors;
    CallError m_last;
};

} // namespace hvn::objlib
