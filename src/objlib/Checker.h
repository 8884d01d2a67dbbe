#pragma once
// The checks Validate and Save make before anything is written: members given wrongly,
// required members, and references to list records that must exist and be active.
#include "objlib/Db.h"
#include "objlib/ErrorList.h"
#include "objlib/ListStore.h"
#include "objlib/Record.h"

namespace hvn::objlib {

class Checker {
public:
    Checker(Db& db, ErrorList& out) : m_db(db), m_out(out) {}

    // Required members and references of one member set (a header, an address or a line).
    void members(const MemberSet& set, const QString& owner);
    // Every part of a record: its problems, members, subs and lines.
    void record(const Record& rec);
    // The record a reference names, or nothing after an error naming the list and the value.
    std::optional<ListRow> reference(const QString& ref, const QString& value);

private:
    [[nodiscard]] bool unitExists(const QString& value);

    Db& m_db;
    ErrorList& m_out;
};

[[nodiscard]] QString missingReferenceText(const QString& ref, const QString& value);

} // namespace hvn::objlib
