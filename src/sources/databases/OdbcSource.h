#pragma once
// ODBC data sources through the unixODBC driver manager. A connect string ("DSN=Sales;UID=ann")
// names the source; the password, when one was given in the Connect dialog, is added from
// memory at connect time. Tables and views are listed by the driver (SQLTables), and one is
// loaded only under a name of that listing, each part quoted with the driver's own quote
// character: no SQL is built from any other text. Values keep what their column type means:
// a yes/no column gives True or False, money its amount, whatever the driver's text.
#include "sources/databases/DatabaseSource.h"
#include "sources/common/LoadResult.h"

#include <vector>

namespace hvn::sources {

struct DataSource {
    QString name;
    QString driver;
};

// The system data sources as "name | driver" (DSNArray); one empty entry when there is none.
[[nodiscard]] QStringList SystemDSNs();

// Every data source the driver manager knows, the user's and the system's.
[[nodiscard]] std::vector<DataSource> dataSources();

// The kind of the source the connect string names (see dsnKindOf); kept in DsnKind by callers.
[[nodiscard]] QString getDSN(const QString& connect);

// The tables and views of the source, as the driver names them (schema.table where it reports
// a schema), without names holding "SYS".
[[nodiscard]] ObjectList listOdbcTables(const QString& connect);

// The listing of the source page and Connect: reports its own failure.
[[nodiscard]] ObjectList populateTables(const QString& connect, const SourceContext& ctx);

// Loads the table options.sheet of the source options.fileName. A passing failure (the link
// dropped, a timeout, a deadlock) comes back as LoadStatus::PassingFailure without a message,
// for the caller to try again; any other failure is reported.
[[nodiscard]] LoadResult LoadFileDSN(const SourceOptions& options, const SourceContext& ctx);

struct ConnectResult {
    bool ok = false;
    QString connectString; // from "DSN=" on, keys without blanks, no password
    QString error;
};

// Connects to a data source with a user and password, to prove them and to learn the
// completed connect string; the password is remembered for this run only.
[[nodiscard]] ConnectResult connectDataSource(const QString& dsn, const QString& user, const QString& password);

} // namespace hvn::sources

namespace hvn::sources {

// What the Connect dialog hands back.
struct ConnectChoice {
    QString dsn;
    QString user;
    QString password; // used to connect and kept in memory for the run, never stored
};

struct ConnectOutcome {
    bool connected = false;
    QString connectString; // for txtFileName
    ObjectList tables;     // for cboXLSheet
};

// Connect's step after the dialog: connects, then lists the source's tables. A refused
// connection shows "Error connecting to database" with the driver's reason.
[[nodiscard]] ConnectOutcome connectAndList(const ConnectChoice& choice, const SourceContext& ctx);

} // namespace hvn::sources
