#pragma once
// What Validate and Save vet before anything is written: members given wrongly, required members,
// and references to list records that must exist and be active. "Check" names only the books'
// check (objlib/check), which works the saved books out again.
#include "objlib/store/Db.h"
#include "objlib/records/ErrorList.h"
#include "objlib/store/ListStore.h"
#include "objlib/records/Record.h"

#include <array>

namespace hvn::objlib {

class Vetter {
public:
    Vetter(Db& db, ErrorList& out) : m_db(db), m_out(out) {}

    // Required members and references of one member set (a header, an address or a line). A
    // stored record has only the references the caller changed tested, so one whose terms went
    // inactive since can still be saved.
    void members(const MemberSet& set, const QString& owner, bool changedOnly = false);
    // Every part of a record: its problems, members, subs and lines. A tax code found then holds
    // the code of its list ("s" is stored as "S").
    void record(Record& rec);
    // As record(); each reference found (a customer, an item, an account...) then holds that
    // record's own full name too, since the package refers to the record, not to the text typed
    // ("ZED TRADERS" is stored as "Zed Traders", "widget" as "Widget").
    void recordAdoptingNames(Record& rec);
    // The record a reference names, or nothing after an error naming the list and the value.
    std::optional<ListRow> reference(const QString& ref, const QString& value, bool activeOnly = true);
    // The parent of a new level must exist; it may be inactive (the new level is made under it).
    std::optional<ListRow> parent(const QString& kind, const QString& fullName) { return reference(kind, fullName, false); }

private:
    // The owner's name is only needed for an error, so it is made only then.
    template <class Set, class Owner>
    void vet(Set& set, const Owner& owner, bool changedOnly);
    template <class Rec>
    void vetRecord(Rec& rec);
    [[nodiscard]] bool unitExists(const QString& value);
    // An expense or journal line to accounts receivable or payable has its customer or vendor.
    template <class Owner>
    void partyOfAccount(const Record& rec, const MemberSet& line, const Owner& owner);

    Db& m_db;
    ErrorList& m_out;
    bool m_adoptNames = false;
    QString m_fold; // the key of the name reference() looks up
};

[[nodiscard]] QString missingReferenceText(const QString& ref, const QString& value);

} // namespace hvn::objlib
