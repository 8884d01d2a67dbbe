#pragma once
// What the Access and ODBC sources share: the object list behind cboXLSheet, the record copy
// into the file-grid shape, and the engine error numbers callers act on.
#include "core/Grid.h"
#include "sources/common/SourceOptions.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace hvn::sources {

// Engine errors with a meaning for the callers.
inline constexpr long kErrNoSuchObject = 3078; // no such table or query
inline constexpr long kErrOdbcCallFailed = 3146;
inline constexpr long kErrPassingFailure = 3228; // worth another try after a pause
inline constexpr long kErrCannotOpenDatabase = 3044;
inline constexpr long kErrQueryNotRun = 3129;
inline constexpr long kErrRecordUnreadable = 3197;
inline constexpr long kErrLibraryMissing = 429;

enum class ObjectKind { Table, Query };

struct DatabaseObject {
    QString name;
    ObjectKind kind = ObjectKind::Table;
    // The parts of a qualified name ("archive", "old_invoices" for archive.old_invoices), each
    // quoted on its own when the object is opened; empty when the name is one part.
    QStringList parts{};
};

// The tables, then the queries, of a database; a failure carries its description.
struct ObjectList {
    bool ok = false;
    std::vector<DatabaseObject> objects;
    long errorNumber = 0;
    QString description;

    [[nodiscard]] QStringList names() const;
};

// Builds fg1 record by record: row 0 "Record #" and the field names, rows 1..n the records
// numbered in column 0, a null field an empty cell. "Loading record n" goes to the status bar.
class RecordCopy {
public:
    RecordCopy(const QStringList& fieldNames, const SourceContext& ctx);
    void add(const QStringList& cells);
    [[nodiscard]] int records() const { return m_grid.rows() - 1; }
    [[nodiscard]] core::Grid take() { return std::move(m_grid); }

private:
    core::Grid m_grid;
    const SourceContext& m_ctx;
};

// A decimal as a database gives it ("1234.5000") without the zeros of its scale, in the
// user's form ("1234,5" under de_DE).
[[nodiscard]] QString decimalText(QString plain);
// The same figure in the database's own form, for copies that must not depend on the locale.
[[nodiscard]] QString trimmedDecimal(QString plain);

// The listed objects a name stands for: the object of that name (in its letter case, else in
// any); else every object whose own name, without its schema or database, is the name, so a
// bare "customers" loads public.customers where no other schema has one. Empty: none.
[[nodiscard]] std::vector<const DatabaseObject*> objectsNamed(const std::vector<DatabaseObject>& listed,
                                                              const QString& name);
// Names as a listing gives them, each split at its "." into its parts.
[[nodiscard]] std::vector<DatabaseObject> objectsOfNames(const QStringList& names);
// A name that stands for more than one object, and the names that tell them apart.
[[nodiscard]] QString severalObjectsText(const QString& name, const std::vector<const DatabaseObject*>& found);

// Listing is not the same as loading: an object whose upper-cased name holds "SYS" is left out.
[[nodiscard]] bool listedObjectName(const QString& name);

// A listing with its status texts; a failure shows the "Cannot connect to your data source..."
// box under the listing's title.
[[nodiscard]] ObjectList listObjects(const std::function<ObjectList()>& lister, const QString& title,
                                     const SourceContext& ctx);

} // namespace hvn::sources
