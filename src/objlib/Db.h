#pragma once
// A thin layer over the SQLite C API: prepared statements kept per SQL text, bound
// parameters only, and a transaction guard that rolls back unless committed.
#include <QString>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace hvn::objlib {

class Db;

class Stmt {
public:
    Stmt(sqlite3_stmt* s, Db* db) : m_s(s), m_db(db) {}
    Stmt& bind(int i, const QString& v);
    Stmt& bind(int i, qint64 v);
    Stmt& bindNull(int i);
    // True while a row is there; an error shows in the connection's lastError().
    [[nodiscard]] bool step();
    [[nodiscard]] bool run(); // steps to the end; true on success
    [[nodiscard]] QString text(int col) const;
    [[nodiscard]] qint64 integer(int col) const;
    [[nodiscard]] bool isNull(int col) const;
    void reset();
    sqlite3_stmt* handle() const { return m_s; }

private:
    sqlite3_stmt* m_s;
    Db* m_db;
};

// Why the company file refused a request, as callers must tell them apart: a file another
// program is writing, or a full disk, stops a run; anything else fails the one request.
enum class DbFailure { None, Busy, Full, ReadOnly, Other };

class Db {
public:
    Db() = default;
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    [[nodiscard]] bool open(const QString& path, bool create);
    void close();
    [[nodiscard]] bool isOpen() const { return m_h != nullptr; }
    [[nodiscard]] bool exec(const char* sql);
    // The statement for that SQL text, reset and with no bindings.
    [[nodiscard]] Stmt* prepare(const char* sql);
    // Ends every statement still stepping, so a commit or rollback meets no open read.
    void resetAll();
    [[nodiscard]] qint64 lastInsertId() const;
    [[nodiscard]] QString lastError() const;
    // The first failure since the last takeFailure(), reads included: a read that fails is
    // never mistaken for "not found".
    [[nodiscard]] DbFailure failure() const { return m_failure; }
    DbFailure takeFailure();
    void noteFailure(int rc);

private:
    sqlite3* m_h = nullptr;
    std::unordered_map<const char*, std::unique_ptr<Stmt>> m_cache;
    QString m_error;
    DbFailure m_failure = DbFailure::None;
};

// How long a write waits for another program's write lock before the file counts as in use.
inline constexpr int BusyTimeoutMs = 3000;

namespace testhooks {
// Tests only: the commit that follows `commitsToPass` successful ones fails, after its
// transaction's writes, as the given SQLite result code fails (SQLITE_ERROR: an ordinary refusal
// with a message of the engine's own; SQLITE_FULL, SQLITE_BUSY...: those failures). Process-wide.
void failCommitAfter(int commitsToPass, int sqliteCode);
void clearCommitFault();
} // namespace testhooks

// BEGIN IMMEDIATE on construction; ROLLBACK unless commit() succeeded.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    [[nodiscard]] bool ok() const { return m_began; }
    [[nodiscard]] bool commit();

private:
    Db& m_db;
    bool m_began = false;
    bool m_done = false;
};

} // namespace hvn::objlib
