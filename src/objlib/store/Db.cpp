#include "objlib/store/Db.h"
#include "objlib/store/DbTempFolder.h"
#include "objlib/store/ListCache.h"
#include "objlib/store/LockWait.h"
#include "objlib/store/TestHooks.h"
#include "objlib/store/TxnCache.h"
#include "objlib/records/NameKey.h"
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <cstring>

namespace hvn::objlib {

namespace {

// Less room than the engine needs to grow its shared-memory file by one step (32 KiB) and write
// a few pages is a full disk, though a few blocks may still be free.
constexpr unsigned long long kRoomNeeded = 64 * 1024;

bool noRoomIn(const std::string& folder)
{
    struct statvfs fs {};
    return !folder.empty() && ::statvfs(folder.c_str(), &fs) == 0
        && static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kRoomNeeded;
}

} // namespace

Db::Db() = default;

Db::~Db()
{
    close();
}

bool Db::inTransaction() const
{
    return m_h && sqlite3_get_autocommit(m_h) == 0;
}

quint64 Db::listGeneration()
{
    const bool locked = m_writeLock && inTransaction();
    if (locked && m_versionReadUnderLock)
        return m_generation + m_listWrites;
    m_versionReadUnderLock = locked;
    if (const StmtUse s = prepare("PRAGMA data_version")) {
        const qint64 v = s->step() ? s->integer(0) : -1;
        if (v != m_dataVersion) {
            m_dataVersion = v;
            ++m_generation;
        }
    }
    return m_generation + m_listWrites;
}

quint64 Db::outsideChanges()
{
    (void)listGeneration();
    return m_generation + m_rollbacks;
}

ListCache& Db::listCache()
{
    if (!m_listCache)
        m_listCache = std::make_unique<ListCache>();
    if (const quint64 g = listGeneration(); g != m_cacheGeneration) {
        m_listCache->clear();
        m_cacheGeneration = g;
    }
    return *m_listCache;
}

TxnCache& Db::txnCache()
{
    if (!m_txnCache)
        m_txnCache = std::make_unique<TxnCache>();
    if (const quint64 g = outsideChanges(); g != m_txnCacheGeneration) {
        m_txnCache->clear();
        m_txnCacheGeneration = g;
    }
    return *m_txnCache;
}

void Db::deferCheckpoints()
{
    if (m_h && !m_checkpointsDeferred && sqlite3_wal_autocheckpoint(m_h, 0) == SQLITE_OK)
        m_checkpointsDeferred = true;
}

void Db::checkpointNow()
{
    if (!m_h || !m_checkpointsDeferred)
        return;
    m_checkpointsDeferred = false;
    // Passive: a reader of another program is never made to wait; what it still needs is
    // copied by the next checkpoint.
    (void)sqlite3_wal_checkpoint_v2(m_h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    (void)sqlite3_wal_autocheckpoint(m_h, 1000); // the engine's own default
}

void Db::keepMorePages()
{
    if (m_h && !m_morePages)
        m_morePages = exec(("PRAGMA cache_size=-" + std::to_string(kMorePagesKiB)).c_str());
}

void Db::releaseCachedPages()
{
    if (m_h)
        (void)sqlite3_db_release_memory(m_h);
}

bool Db::open(const QString& path, bool create)
{
    return openAs(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
}

bool Db::openToRead(const QString& path)
{
    return openAs(path, SQLITE_OPEN_READONLY);
}

bool Db::openToLook(const QString& path)
{
    return openAs(path, SQLITE_OPEN_READONLY, true);
}

namespace {

// A file's identity, size and times of change, to the nanosecond where the system keeps them:
// a run that writes the file between two reads changes them.
QByteArray stateOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const long long parts[] = {(long long)st.st_dev,         (long long)st.st_ino,          (long long)st.st_size,
                               (long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec,
                               (long long)st.st_ctim.tv_nsec};
    return QByteArray(reinterpret_cast<const char*>(parts), sizeof parts);
}

QString logOf(const QString& path)
{
    return path + QStringLiteral("-wal");
}

} // namespace

bool Db::openToCheck(const QString& path)
{
    const QFileInfo info(path);
    if (info.isWritable() && QFileInfo(info.absolutePath()).isWritable())
        return openAs(path, SQLITE_OPEN_READWRITE, false, true) && exec("PRAGMA query_only=1");
    return openToReadHeld(path, true);
}

bool Db::openToReadHeld(const QString& path, bool mayLook)
{
    // Each look follows a run's close; a few runs opening and closing the file between two
    // looks of this one are looked past, more are what they seem.
    for (int look = 1;; ++look) {
        // The state is taken before the log is looked for: a run that starts after it and writes
        // to the file itself changes the state.
        const QByteArray state = stateOf(path);
        if (mayLook && !QFileInfo::exists(logOf(path))) {
            if (!openToLook(path))
                return false;
            m_lookedAt = path;
            m_lookedState = state;
            return true;
        }
        // The engine opens the log at its first read.
        if (openToRead(path) && exec("PRAGMA schema_version"))
            return true;
        if (look == 3 || !mayLook || m_failure != DbFailure::CannotOpen || QFileInfo::exists(logOf(path)))
            return false;
        (void)takeFailure();
    }
}

bool Db::readStill() const
{
    return m_lookedAt.isEmpty()
        || (!m_lookedState.isEmpty() && stateOf(m_lookedAt) == m_lookedState && !QFileInfo::exists(logOf(m_lookedAt)));
}

bool Db::openAs(const QString& path, int flags, bool asItLies, bool toCheck)
{
    close();
    m_lookedAt.clear();
    // Each connection is used by one thread at a time, so the engine's locks (on the
    // connection, and on its allocation counters) are pure cost.
    // The journal that lets one transaction of a batch roll back alone is kept in memory, in one
    // block of up to 128 KiB: in blocks of 1 KiB its allocations cost more than the pages it holds,
    // and in a file a score of writes a transaction. The engine here fails a larger journal that
    // outgrows its block ("disk full"), so the block stays at 128 KiB. Both settings take only
    // before the engine's first use: if something else used it first, the journal at least stays
    // in memory, in small blocks.
    static const bool journalBlock = [] {
        (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 128 << 10) == SQLITE_OK;
    }();
    flags |= SQLITE_OPEN_NOMUTEX;
    // The journal spills beside the company file, never to a temporary folder that may be full.
    m_folder = QFileInfo(path).absolutePath().toStdString();
    const char* vfs = tempFolderVfs(QFileInfo(path).absolutePath());
    QByteArray name = path.toUtf8();
    if (asItLies) {
        name = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    if (const int rc = sqlite3_open_v2(name.constData(), &m_h, flags, vfs); rc != SQLITE_OK) {
        m_error = m_h ? QString::fromUtf8(sqlite3_errmsg(m_h)) : QStringLiteral("cannot open");
        noteFailure(rc);
        sqlite3_close(m_h);
        m_h = nullptr;
        return false;
    }
    m_lockWait = std::make_unique<LockWait>(path);
    sqlite3_busy_handler(
        m_h, [](void* wait, int count) { return static_cast<LockWait*>(wait)->again(count) ? 1 : 0; }, m_lockWait.get());
    // One plan a statement whatever its bindings: else a bound value the engine can compare with
    // a partial index's condition (a kind beside txn_bill_owing's) or a bound LIKE pattern has it
    // parse and plan the statement again at each new binding, which costs more than the read.
    sqlite3_db_config(m_h, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    sqlite3_update_hook(
        m_h,
        [](void* self, int op, const char*, const char* table, sqlite3_int64 row) {
        Db* db = static_cast<Db*>(self);
        if (std::strcmp(table, "list_record") == 0)
            ++db->m_listWrites;
        else if (db->m_txnCache && std::strcmp(table, "txn") == 0)
            db->m_txnCache->written(op == SQLITE_INSERT, row);
        },
        this);
    sqlite3_rollback_hook(
        m_h,
        [](void* self) {
        ++static_cast<Db*>(self)->m_listWrites;
        ++static_cast<Db*>(self)->m_rollbacks;
        },
        this);
    // A name or reference in SQL folds as foldKey folds it: one rule, whichever side compares.
    sqlite3_create_function(
        m_h, "hvn_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const QByteArray folded = foldKey(QString::fromUtf8(p ? p : "")).toUtf8();
        sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
        },
        nullptr, nullptr);
    // A reader takes the file in the form it has.
    const bool writes = (flags & SQLITE_OPEN_READONLY) == 0 && !toCheck;
    return (!writes || exec("PRAGMA journal_mode=WAL")) && exec("PRAGMA foreign_keys=ON")
        && exec("PRAGMA synchronous=NORMAL") && (journalBlock || exec("PRAGMA temp_store=MEMORY"));
}

void Db::close()
{
    for (auto& [sql, s] : m_cache)
        sqlite3_finalize(s->handle());
    m_cache.clear();
    for (auto& [sql, s] : m_textCache)
        sqlite3_finalize(s->handle());
    m_textCache.clear();
    if (m_h)
        sqlite3_close(m_h);
    m_h = nullptr;
    m_dataVersion = -1;
    m_checkpointsDeferred = false;
    m_morePages = false;
    m_writeLock = false;
    m_versionReadUnderLock = false;
    m_batching = false;
    if (m_commitWork)
        m_commitWork->drop();
    ++m_listWrites;
    ++m_rollbacks;
}

bool Db::exec(const char* sql)
{
    return execAs(sql, nullptr);
}

bool Db::execKept(core::Literal sql)
{
    return execAs(sql.data(), &sql);
}

bool Db::execAs(const char* sql, const core::Literal* kept)
{
    // Any other statement than a transaction's own control may write.
    if (m_deferredSavepoints > 0 && !kept && !openDeferredSavepoints())
        return false;
    // A rollback to a savepoint calls no hook, and may take back list writes.
    if (std::strncmp(sql, "ROLLBACK", 8) == 0) {
        ++m_listWrites;
        ++m_rollbacks;
    }
    if (std::strncmp(sql, "BEGIN", 5) == 0) {
        m_writeLock = false;
        m_versionReadUnderLock = false;
    }
    if (m_commitWork && std::strcmp(sql, "ROLLBACK") == 0)
        m_commitWork->drop();
    if (m_commitWork && std::strcmp(sql, "COMMIT") == 0) {
        if (!m_commitWork->finish(*this)) {
            m_error = lastError();
            return false;
        }
        resetAll();
    }
    if (kept) {
        const StmtUse s = prepare(*kept);
        const bool ok = s && s->run();
        if (s && !ok)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_h));
        if (!ok)
            return false;
    } else {
        char* msg = nullptr;
        if (const int rc = sqlite3_exec(m_h, sql, nullptr, nullptr, &msg); rc != SQLITE_OK) {
            m_error = QString::fromUtf8(msg ? msg : "error");
            sqlite3_free(msg);
            noteFailure(rc);
            return false;
        }
    }
    if (std::strcmp(sql, "BEGIN IMMEDIATE") == 0 || std::strcmp(sql, "BEGIN EXCLUSIVE") == 0)
        m_writeLock = true;
    return true;
}

void Db::noteFailure(int rc)
{
    if (m_failure != DbFailure::None)
        return;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: m_failure = DbFailure::Busy; break;
    case SQLITE_FULL: m_failure = DbFailure::Full; break;
    case SQLITE_READONLY: m_failure = DbFailure::ReadOnly; break;
    // A full disk meets the engine first where it grows its shared-memory or log file, which it
    // reports as an I/O error: the folder's free room tells the two apart.
    case SQLITE_IOERR: m_failure = noRoomIn(m_folder) ? DbFailure::Full : DbFailure::Other; break;
    case SQLITE_CANTOPEN: m_failure = noRoomIn(m_folder) ? DbFailure::Full : DbFailure::CannotOpen; break;
    default: m_failure = DbFailure::Other; break;
    }
}

DbFailure Db::takeFailure()
{
    const DbFailure f = m_failure;
    m_failure = DbFailure::None;
    return f;
}

StmtUse Db::cleaned(Stmt* s)
{
    if (m_deferredSavepoints > 0 && !s->m_readOnly && !openDeferredSavepoints())
        return {};
    // The last use ran it to its end and left it so, its failure still to be read: reset it now.
    if (!s->m_clean)
        s->reset();
    return StmtUse(s);
}

bool Db::openDeferredSavepoints()
{
    while (m_deferredSavepoints > 0) {
        // Counted as open before it runs: the statement opens none itself.
        --m_deferredSavepoints;
        if (!execKept("SAVEPOINT hvn_write")) {
            ++m_deferredSavepoints;
            return false;
        }
    }
    return true;
}

Stmt* Db::compile(const char* sql, std::size_t size)
{
    sqlite3_stmt* s = nullptr;
    if (const int rc = sqlite3_prepare_v3(m_h, sql, int(size), SQLITE_PREPARE_PERSISTENT, &s, nullptr); rc != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_h));
        noteFailure(rc);
        return nullptr;
    }
    auto* out = new Stmt(s, this);
    out->m_readOnly = sqlite3_stmt_readonly(s) != 0;
    return out;
}

StmtUse Db::prepare(core::Literal sql)
{
    if (auto it = m_cache.find(sql.data()); it != m_cache.end())
        return cleaned(it->second.get());
    Stmt* s = compile(sql.data(), sql.size());
    if (!s)
        return {};
    m_cache.emplace(sql.data(), std::unique_ptr<Stmt>(s));
    return cleaned(s);
}

StmtUse Db::prepareText(std::string_view sql)
{
    if (auto it = m_textCache.find(sql); it != m_textCache.end())
        return cleaned(it->second.get());
    Stmt* s = compile(sql.data(), sql.size());
    if (!s)
        return {};
    m_textCache.emplace(std::string(sql), std::unique_ptr<Stmt>(s));
    return cleaned(s);
}

std::vector<std::string> Db::recompiled() const
{
    std::vector<std::string> out;
    const auto note = [&out](const std::unique_ptr<Stmt>& s) {
        if (sqlite3_stmt_status(s->handle(), SQLITE_STMTSTATUS_REPREPARE, 0) > 0)
            out.emplace_back(sqlite3_sql(s->handle()));
    };
    for (const auto& [sql, s] : m_cache)
        note(s);
    for (const auto& [sql, s] : m_textCache)
        note(s);
    return out;
}

void Db::resetAll()
{
    // Only those stepping: the others hold no read, and a save would reset every cached one.
    const auto resetBusy = [](const std::unique_ptr<Stmt>& s) {
        if (!s->m_clean && sqlite3_stmt_busy(s->handle()))
            sqlite3_reset(s->handle());
    };
    for (const auto& [sql, s] : m_cache)
        resetBusy(s);
    for (const auto& [sql, s] : m_textCache)
        resetBusy(s);
}

qint64 Db::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_h);
}

QString Db::lastError() const
{
    return m_h ? QString::fromUtf8(sqlite3_errmsg(m_h)) : m_error;
}

} // namespace hvn::objlib
