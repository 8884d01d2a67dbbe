#pragma once
// A thin layer over the SQLite C API: prepared statements kept for reuse (a literal's by its
// address, a text made at run time by the text), bound parameters only, and a transaction guard
// that rolls back unless committed.
#include "core/Literal.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hvn::objlib {

class Db;
class ListCache;
class StmtUse;
class LockWait;
class TxnCache;

class Stmt {
public:
    Stmt(sqlite3_stmt* s, Db* db) : m_s(s), m_db(db) {}
    // The engine holds pointers into the texts kept here: a Stmt stays where it was made.
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& bind(int i, const QString& v);
    // Text that is UTF-8 already.
    Stmt& bindUtf8(int i, const QByteArray& utf8);
    Stmt& bind(int i, qint64 v);
    // Not an overload of bind: an int argument would fit both.
    Stmt& bindReal(int i, double v);
    Stmt& bindNull(int i);
    // True while a row is there; an error shows in the connection's lastError().
    [[nodiscard]] bool step();
    [[nodiscard]] bool run(); // steps to the end; true on success
    [[nodiscard]] QString text(int col) const;
    // The column's text as the UTF-8 the file holds, for a reader that wants bytes (a JSON parse).
    [[nodiscard]] QByteArray utf8(int col) const;
    [[nodiscard]] qint64 integer(int col) const;
    [[nodiscard]] double real(int col) const;
    [[nodiscard]] bool isNull(int col) const;
    // For a use that runs the statement again (once a row).
    void reset();
    sqlite3_stmt* handle() const { return m_s; }

private:
    friend class Db;
    friend class StmtUse;
    // Resets the statement if it is still stepping.
    void stopped();
    void bindText(int i, const char* utf8, qsizetype n);
    sqlite3_stmt* m_s;
    Db* m_db;
    // The text bound to each parameter, which the engine reads in place until the next binding
    // or reset: each keeps its room from one use to the next, where the engine would take a
    // fresh copy of every text it is given. Sized once, so none moves while the engine holds it.
    std::vector<std::string> m_texts;
    // Reset with no bindings since its last use: prepare() hands it out as it is.
    bool m_clean = true;
    // Writes nothing (a read, or a transaction's own control): no deferred savepoint need open.
    bool m_readOnly = false;
};

// One use of a kept statement, from prepare() to the end of its scope. However the use ends, a
// statement still stepping (a read stopped at the row it wanted, or left by an early return) is
// reset then, so it holds no read of the file. One run to its end holds none already and is left
// as it is, its failure still the connection's to report, until prepare() hands it out again and
// resets it: a statement is reset once a use either way.
class StmtUse {
public:
    StmtUse() = default;
    ~StmtUse() { end(); }
    StmtUse(StmtUse&& o) noexcept : m_s(std::exchange(o.m_s, nullptr)) {}
    StmtUse& operator=(StmtUse&& o) noexcept
    {
        if (this != &o) {
            end();
            m_s = std::exchange(o.m_s, nullptr);
        }
        return *this;
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;

    explicit operator bool() const { return m_s != nullptr; }
    friend bool operator==(const StmtUse& u, std::nullptr_t) { return u.m_s == nullptr; }
    Stmt* operator->() const { return m_s; }
    Stmt& operator*() const { return *m_s; }
    // Ends the use before its scope does.
    void end()
    {
        if (m_s && !m_s->m_clean)
            m_s->stopped();
        m_s = nullptr;
    }

private:
    friend class Db;
    explicit StmtUse(Stmt* s) : m_s(s) {}
    Stmt* m_s = nullptr;
};

// Work the writes of an open batch leave for its end (the stock's re-costing of the items they
// moved): done just before the batch commits, so what is committed is whole; dropped when the
// batch rolls back. One a connection, made by the room that needs it.
class CommitWork {
public:
    virtual ~CommitWork() = default;
    [[nodiscard]] virtual bool finish(Db& db) = 0;
    virtual void drop() = 0;
    // Whether that many rows of the batch pay for the work left: a batch whose commit would cost
    // more than its rows did goes on, so the work a run leaves to its commits stays in proportion
    // to its rows.
    [[nodiscard]] virtual bool paidFor(int rows) const = 0;
};

// Why the company file refused a request, as callers must tell them apart: a file another
// program is writing, or a full disk, stops a run; anything else fails the one request.
// CannotOpen: the engine could not open the file or the log beside it, which says nothing of
// what the file holds.
enum class DbFailure { None, Busy, Full, ReadOnly, CannotOpen, Other };

class Db {
public:
    Db();
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    [[nodiscard]] bool open(const QString& path, bool create);
    // For reading only: the engine writes nothing to the file, and its form is left as it is.
    [[nodiscard]] bool openToRead(const QString& path);
    // For a first look at a file that no connection holds in write-ahead form: read as it lies,
    // taking no lock and making no file beside it, which a reader of such a file otherwise leaves.
    [[nodiscard]] bool openToLook(const QString& path);
    // For the books check: reads only, and leaves nothing beside the file once closed. A user who
    // may write the file and its folder reads through the engine's locks, and the last connection's
    // close takes away the log and shared memory; another reads through the log of a run that
    // holds the file, or else reads the file as it lies, which readStill() then confirms.
    [[nodiscard]] bool openToCheck(const QString& path);
    // For reading a file another run may hold, on a connection that may not make the log beside
    // it: through the log while one is there, else (when `mayLook`) as it lies, as openToLook.
    // A run that closes the file between the look for its log and the engine's read takes the
    // log with it: the file is then looked at again.
    [[nodiscard]] bool openToReadHeld(const QString& path, bool mayLook);
    // Whether what this connection read is one state of the file: always for one that reads
    // through the engine's locks; for one that read the file as it lies, whether the file is
    // still as it was when opened, with no log beside it.
    [[nodiscard]] bool readStill() const;
    void close();
    [[nodiscard]] bool isOpen() const { return m_h != nullptr; }
    [[nodiscard]] bool exec(const char* sql);
    // As exec, for one statement run over and over (a savepoint, a commit): parsed once.
    [[nodiscard]] bool execKept(core::Literal sql);
    // A use of the statement for that SQL literal, reset and with no bindings; empty when the SQL
    // does not compile. It is kept by the literal's address, which stands for the one text all
    // run long.
    [[nodiscard]] StmtUse prepare(core::Literal sql);
    // The same for SQL made at run time, kept by its text: an address of such a text may be
    // used again for another.
    [[nodiscard]] StmtUse prepareText(std::string_view sql);
    // Ends every statement still stepping, so a commit or rollback meets no open read.
    void resetAll();
    // The SQL of each kept statement the engine has compiled again since it was kept: after the
    // schema changed, or at each new binding of a parameter its plan hangs on.
    [[nodiscard]] std::vector<std::string> recompiled() const;
    [[nodiscard]] qint64 lastInsertId() const;
    [[nodiscard]] QString lastError() const;
    // The first failure since the last takeFailure(), reads included: a read that fails is
    // never mistaken for "not found".
    [[nodiscard]] DbFailure failure() const { return m_failure; }
    DbFailure takeFailure();
    void noteFailure(int rc);

    // Inside BEGIN ... COMMIT: a Transaction then nests as a savepoint.
    [[nodiscard]] bool inTransaction() const;
    // The savepoints of enclosing Transactions not opened yet: each opens, outermost first, just
    // before the first write inside it, so one whose rows wrote nothing runs no statement.
    [[nodiscard]] int deferredSavepoints() const { return m_deferredSavepoints; }
    // Inside a WriteBatch: a write may leave work for its commit.
    [[nodiscard]] bool batching() const { return m_batching; }
    // The work left for the commit of the open transaction, if any was ever set.
    [[nodiscard]] CommitWork* commitWork() const { return m_commitWork.get(); }
    void setCommitWork(std::unique_ptr<CommitWork> work) { m_commitWork = std::move(work); }
    // Moves whenever a list record may differ from what was read before: a write of this
    // connection to the list table, a rollback, or a commit of another connection.
    [[nodiscard]] quint64 listGeneration();
    // Moves when another connection committed or this one rolled anything back: what a caller
    // remembers of the file since it last read this is then stale.
    [[nodiscard]] quint64 outsideChanges();
    // The decoded list records read so far; kept until listGeneration() moves.
    [[nodiscard]] ListCache& listCache();
    // The transactions decoded so far, by row id. A write to a transaction's row drops its entry;
    // a rollback, or another connection's commit, drops them all.
    [[nodiscard]] TxnCache& txnCache();
    // The write-ahead log is copied into the file when checkpointNow() says, not every thousand
    // pages: a page rewritten many times in a run is then copied once.
    void deferCheckpoints();
    // Copies what the write-ahead log holds into the file (synced as before) and lets the engine
    // checkpoint on its own again.
    void checkpointNow();
    // A save that pays or fills other transactions rewrites their pages all over the file, and
    // the engine's 2 MiB of pages would let them go to read them again from the log: such a run
    // keeps more. Asked once per connection; a run that only adds keeps the engine's own size.
    void keepMorePages();
    // Lets go of the pages the engine holds unchanged: a pass that has written its last batch
    // reads little more, and what comes next (the log of every row) takes their memory.
    void releaseCachedPages();
    static constexpr int kMorePagesKiB = 16 * 1024;

private:
    friend class WriteBatch;
    friend class Transaction;
    // A connection that may write keeps the file in write-ahead form unless it is only to check it.
    [[nodiscard]] bool openAs(const QString& path, int flags, bool asItLies = false, bool toCheck = false);
    // kept: the statement is parsed once and kept under the literal.
    [[nodiscard]] bool execAs(const char* sql, const core::Literal* kept);
    [[nodiscard]] Stmt* compile(const char* sql, std::size_t size);
    [[nodiscard]] StmtUse cleaned(Stmt* s);
    // Opens the deferred savepoints ahead of a write; false when one could not be opened.
    [[nodiscard]] bool openDeferredSavepoints();

    // Heterogeneous lookup: a run-time text is found without copying it into a key.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    sqlite3* m_h = nullptr;
    std::unordered_map<const char*, std::unique_ptr<Stmt>> m_cache;
    std::unordered_map<std::string, std::unique_ptr<Stmt>, TextHash, std::equal_to<>> m_textCache;
    QString m_error;
    DbFailure m_failure = DbFailure::None;
    quint64 m_listWrites = 0;  // writes to the list table and rollbacks on this connection
    qint64 m_dataVersion = -1; // PRAGMA data_version when last asked
    // Inside BEGIN IMMEDIATE no other connection can commit, so data_version once read there
    // holds until the transaction ends.
    bool m_writeLock = false;
    bool m_versionReadUnderLock = false;
    quint64 m_generation = 0; // moves with PRAGMA data_version
    quint64 m_rollbacks = 0;
    std::unique_ptr<ListCache> m_listCache;
    quint64 m_cacheGeneration = 0;
    std::unique_ptr<TxnCache> m_txnCache;
    quint64 m_txnCacheGeneration = 0;
    bool m_checkpointsDeferred = false;
    bool m_morePages = false;
    std::unique_ptr<LockWait> m_lockWait; // how a write waits for another run's write lock
    std::string m_folder;                 // the company file's, to tell a full disk from other failures
    bool m_batching = false;
    int m_deferredSavepoints = 0;
    std::unique_ptr<CommitWork> m_commitWork;
    // Of a file the check reads as it lies: its path, and its state when opened.
    QString m_lookedAt;
    QByteArray m_lookedState;
};


namespace testhooks {
// Tests only: the commit that follows `commitsToPass` successful ones fails, after its
// transaction's writes, as the given SQLite result code fails (SQLITE_ERROR: an ordinary refusal
// with a message of the engine's own; SQLITE_FULL, SQLITE_BUSY...: those failures). Process-wide.
void failCommitAfter(int commitsToPass, int sqliteCode);
void clearCommitFault();
} // namespace testhooks

// BEGIN IMMEDIATE on construction; ROLLBACK unless commit() succeeded. Inside a transaction
// already open (a batch of an import pass) it is a savepoint instead: commit() releases it into
// the open transaction and a refusal rolls back to it, so only its own writes are undone.
class Transaction {
public:
    // `enclosing`: it only holds other writes together, each under a savepoint of its own; inside
    // an open transaction its release then writes nothing, and no injected fault stands for it.
    // There its savepoint opens only before the first write inside it (Db::deferredSavepoints):
    // with none, nothing is there to release or roll back.
    explicit Transaction(Db& db, bool enclosing = false);
    ~Transaction();
    [[nodiscard]] bool ok() const { return m_began; }
    [[nodiscard]] bool commit();

private:
    Db& m_db;
    bool m_nested = false;
    bool m_enclosing = false;
    bool m_began = false;
    bool m_done = false;
    bool m_deferred = false; // an enclosing savepoint left to the first write inside it
    // Whether the savepoint was opened: a deferred one is, unless it is still one of the
    // innermost not opened, which it is while any are (savepoints end in the reverse order).
    [[nodiscard]] bool opened() const { return !m_deferred || m_db.deferredSavepoints() == 0; }
};

} // namespace hvn::objlib

namespace hvn::objlib {

// Many writes of an import pass under one BEGIN IMMEDIATE ... COMMIT: each Transaction inside
// nests as its own savepoint, so a refused one still rolls back alone, while the file's lock
// and its journal are paid once per batch. The owner commits every so many rows of input and
// whenever it stops to wait for a person or ends; whatever is still open is committed when
// the batch goes, so nothing saved is left for the next run's rollback.
class WriteBatch {
public:
    // Counted in rows, not transactions: a commit writes the pages its batch touched, which
    // grow with the rows written, so a file of one-row payments pays no more commits per row
    // than a file of four-line invoices. A page written at random (a payment's invoice in each
    // customer's place of several indexes) goes into the log once per batch that touches it,
    // so larger batches write it fewer times; the lock is held longer, still for a fraction of
    // a second.
    static constexpr int kEvery = 4000;
    WriteBatch() = default;
    // Commits, and checkpoints the file the batches deferred checkpoints on.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Opens a batch on db unless one is open; a file another program holds just leaves each
    // write to take the lock itself, as without a batch.
    void begin(Db* db);
    // One more transaction inside, of that many rows; true when that made a commit due: every
    // kEvery rows, or later when the work its commit does would cost more than its rows did.
    [[nodiscard]] bool counted(int rows = 1)
    {
        return m_db && (m_count += std::max(rows, 1)) >= kEvery
            && (!m_db->commitWork() || m_db->commitWork()->paidFor(m_count));
    }
    // Commits what the batch holds; true when there was nothing or the commit succeeded. A
    // failed commit has rolled everything since the last commit back.
    [[nodiscard]] bool commit();
    [[nodiscard]] bool open() const { return m_db != nullptr; }

private:
    Db* m_db = nullptr;
    Db* m_deferred = nullptr; // the file whose checkpoints wait for the end of the batches
    int m_count = 0;
};

} // namespace hvn::objlib
