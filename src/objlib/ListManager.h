#pragma once
// One manager per list kind: find by full name, add, save, query. The same manager is
// reached through AppObject and through Company, with its pending records, its query
// result and its error list.
#include "objlib/records/ErrorList.h"
#include "objlib/records/Record.h"
#include <optional>
#include <vector>

namespace hvn::objlib {

class ManagerHost;
class CompanyFile;
class Db;
struct ListFilter;

class ListManager {
public:
    ListManager(ManagerHost& app, const ListKindDef& def) : m_app(app), m_def(def) {}
    virtual ~ListManager() = default;
    ListManager(const ListManager&) = delete;
    ListManager& operator=(const ListManager&) = delete;

    [[nodiscard]] const ListKindDef& def() const { return m_def; }

    // Forgets pending records, the query result and the errors.
    void Clear();
    // The record of that full name, active or not, ignoring letter case; nothing when none.
    [[nodiscard]] RecordPtr Find(const QString& fullName, const QString& unused = {});
    // What the file holds under that full name, read without decoding the record: its full
    // name and active flag. Nothing when none is stored or the read failed (Find then says why).
    struct StoredName {
        QString fullName;
        bool active = false;
    };
    [[nodiscard]] std::optional<StoredName> FindName(const QString& fullName);
    // A new record held by the manager until saved: name, active flag, parent's full name.
    RecordPtr Add(const QString& name, bool isActive = true, const QString& parentFullName = {});
    // Writes the record (new or found) in one SQL transaction and updates it in place with
    // what the file holds (ListID, FullName). False leaves the file untouched.
    [[nodiscard]] bool Save(RecordPtr& rec, int* unused = nullptr);
    // Saves a new record, unless a record of this kind holds its full name by now (another run
    // made it since the caller's Find): that record is then handed back in its place and
    // nothing is written. Decided under the write lock; a name another kind of list holds is
    // refused as Save refuses it.
    [[nodiscard]] bool SaveOrTake(RecordPtr& rec);
    // Saves every pending record in order; stops at the first refusal.
    [[nodiscard]] bool Save();
    // The checks of Save without writing.
    [[nodiscard]] bool Validate(const RecordPtr& rec);

    bool QueryAll(qint64 filter = 0, const QString& unused = {});
    bool QueryByType(qint64 typeCode, qint64 unused1 = 0, const QString& unused2 = {});
    bool QueryRange(const QString& from, const QString& to, qint64 unused1 = 0, const QString& unused2 = {},
                    qint64 typeCode = 0, qint64 unused3 = 0);
    // The query result since the last Clear; before any query, the pending records, so an
    // error handler can walk the records and read their Errors.
    [[nodiscard]] int Count() const;
    [[nodiscard]] RecordPtr Item(int index) const;

    ErrorList& Errors() { return m_errors; }
    [[nodiscard]] const CallError& lastError() const { return m_last; }
    [[nodiscard]] bool OptionFlag() const { return m_optionFlag; }
    void setOptionFlag(bool on) { m_optionFlag = on; }

protected:
    RecordPtr hold(RecordPtr rec);
    [[nodiscard]] bool runQuery(const ListFilter& f, const QString& what);
    // Filters a kind may add to QueryAll (terms by kind).
    [[nodiscard]] virtual bool keep(const Record&, qint64 /*filter*/) const { return true; }
    [[nodiscard]] CompanyFile* file();
    void fail(int number, const QString& message);

    ManagerHost& m_app;
    const ListKindDef& m_def;

private:
    // With take, a new record whose full name a record of this kind holds is not refused: the
    // write hands that record back instead.
    [[nodiscard]] bool save(RecordPtr& rec, bool take);
    [[nodiscard]] bool vet(Record& rec, bool forSave, bool take = false);
    [[nodiscard]] bool writeRecord(Record& rec, RecordPtr* taken = nullptr);
    void finish(Record& rec, QStringView request, bool ok);

    std::vector<RecordPtr> m_pending;
    std::vector<RecordPtr> m_result;
    bool m_queried = false;
    bool m_optionFlag = false;
    ErrorList m_errors;
    CallError m_last;
};

} // namespace hvn::objlib
