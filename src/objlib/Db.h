#pragma once
// A thin layer over the SQLite C API: prepared statements kept per SQL text, bound
// parameters only, and a transaction guard that rolls back unless committed.
#include <QString>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace hvn::objlib {

class Stmt {
public:
    explicit Stmt(sqlite3_stmt* s) : m_s(s) {}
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
};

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

private:
    sqlite3* m_h = nullptr;
    std::unordered_map<const char*, std::unique_ptr<Stmt>> m_cache;
    QString m_error;
};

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
