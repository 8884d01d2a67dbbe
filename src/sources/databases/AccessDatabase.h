#pragma once
// Access databases (.mdb, .mde, .accdb) read through mdbtools, opened read-only.
// populateTablesMDB lists the tables, then the saved queries, lower-cased, without the
// engine's system tables or any name holding "SYS"; LoadFileMDB loads the table named in
// options.sheet into the file-grid shape; a saved SELECT query is run on a temporary copy of
// the tables it reads (sources/AccessQuery.h), and one that copy cannot run is refused with a
// message that names it and says why. A value the reader cannot turn into text (a date
// outside the years 100 to 9999, a record it cannot read) fails the load, naming the record.
#include "sources/databases/DatabaseSource.h"
#include "sources/common/LoadResult.h"

namespace hvn::sources {

// The objects of the database at path; failures are reported by the caller's box.
[[nodiscard]] ObjectList listAccessObjects(const QString& path);

// The listing the source page and Browse ask for: reports its failure itself.
[[nodiscard]] ObjectList populateTablesMDB(const QString& path, const SourceContext& ctx);

[[nodiscard]] LoadResult LoadFileMDB(const SourceOptions& options, const SourceContext& ctx);

// A date-time value of the database (days since 30 December 1899, the fraction the time of
// day) as text: MM/dd/yyyy, with HH:mm:ss when not midnight, the time alone on day 0. Empty
// when outside the years 100 to 9999.
[[nodiscard]] QString accessDateText(double value);
// The same value as the database holds it, whatever the locale: yyyy-MM-dd, with HH:mm:ss when
// not midnight, the time alone on day 0.
[[nodiscard]] QString accessDateValue(double value);

} // namespace hvn::sources
