// A write's transaction and savepoints, and the batches that hold many writes in one.
#include "objlib/store/Db.h"
#include "objlib/store/TestHooks.h"

#include <sqlite3.h>

#include <csignal>
#include <optional>

namespace hvn::objlib {

namespace {

struct CommitFault {
    int commitsToPass = -1; // -1: none armed
    int code = 0;
    bool kill = false;
};

CommitFault& commitFault()
{
    static CommitFault f;
    return f;
}

// The armed fault when this commit is the one to fail.
std::optional<int> takeCommitFault()
{
    CommitFault& f = commitFault();
    if (f.commitsToPass < 0)
        return std::nullopt;
    // With commitsToPass at 2, two commits count it down to 0 and the third fails.
    if (f.commitsToPass > 0) {
        --f.commitsToPass;
        return std::nullopt;
    }
    // Disarmed before it strikes, so one arming fails one commit and a retry goes through.
    f.commitsToPass = -1;
    if (f.kill)
        std::raise(SIGKILL);
    return f.code;
}

} // namespace

namespace testhooks {

void failCommitAfter(int commitsToPass, int sqliteCode)
{
    commitFault() = CommitFault{commitsToPass, sqliteCode};
}
void killAtCommit(int commitsToPass)
{
    commitFault() = CommitFault{commitsToPass, 0, true};
}
void clearCommitFault()
{
    commitFault() = CommitFault{};
}

} // namespace testhooks

Transaction::Transaction(Db& db, bool enclosing) : m_db(db), m_nested(db.inTransaction()), m_enclosing(enclosing)
{
    if (m_nested && m_enclosing) {
        m_deferred = true;
        ++m_db.m_deferredSavepoints;
        m_began = true;
        return;
    }
    // Statements still stepping are ended first, as an open read can get in the way of a
    // transaction's start or end.
    m_db.resetAll();
    // Enclosing savepoints still deferred open first: opened later, they would lie inside this one
    // and be released in the wrong order.
    m_began = (!m_nested || m_db.openDeferredSavepoints())
           && m_db.execKept(m_nested ? core::Literal("SAVEPOINT hvn_write") : core::Literal("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (m_began && !m_done) {
        if (!opened()) {
            --m_db.m_deferredSavepoints; // nothing was written inside it
            return;
        }
        m_db.resetAll();
        // ROLLBACK TO undoes the writes but leaves the savepoint on the stack; RELEASE then takes
        // it off.
        if (m_nested)
            (void)(m_db.execKept("ROLLBACK TO hvn_write") && m_db.execKept("RELEASE hvn_write"));
        else
            (void)m_db.execKept("ROLLBACK");
    }
}

// On a refusal m_done stays false, so the destructor rolls the writes back.
bool Transaction::commit()
{
    if (!m_began || m_done)
        return false;
    if (!opened()) {
        --m_db.m_deferredSavepoints;
        m_done = true;
        return true;
    }
    m_db.resetAll();
    if (const std::optional<int> fault = m_nested && m_enclosing ? std::nullopt : takeCommitFault()) {
        // A statement the engine refuses gives the failure a real message of its own.
        if (!m_db.exec("SELECT hvn_injected_commit_fault()") && (*fault & 0xff) != SQLITE_ERROR) {
            (void)m_db.takeFailure();
            m_db.noteFailure(*fault);
        }
        return false;
    }
    m_done = m_db.execKept(m_nested ? core::Literal("RELEASE hvn_write") : core::Literal("COMMIT"));
    return m_done;
}

WriteBatch::~WriteBatch()
{
    (void)commit();
    if (m_deferred)
        m_deferred->checkpointNow();
}

void WriteBatch::begin(Db* db)
{
    if (m_db || !db || db->inTransaction())
        return;
    db->resetAll();
    if (db->execKept("BEGIN IMMEDIATE")) {
        m_db = db;
        m_count = 0;
        db->m_batching = true;
        // Set by the first batch only: later ones find checkpoints already deferred, and the
        // destructor copies the log once for them all.
        if (!m_deferred) {
            db->deferCheckpoints();
            m_deferred = db;
        }
    } else {
        (void)db->takeFailure(); // each write then meets the lock and says so itself
    }
}

bool WriteBatch::commit()
{
    if (!m_db)
        return true;
    Db* db = m_db;
    // Cleared before the COMMIT, so the batch is closed however that ends and the next needs a new
    // begin().
    m_db = nullptr;
    m_count = 0;
    db->resetAll();
    const bool committed = db->execKept("COMMIT");
    db->m_batching = false;
    if (committed)
        return true;
    // After some failures, a full disk among them, SQLite may have rolled back by itself, and a
    // ROLLBACK would then fail; after a busy one the transaction is still open.
    if (db->inTransaction())
        (void)db->execKept("ROLLBACK");
    return false;
}

} // namespace hvn::objlib
