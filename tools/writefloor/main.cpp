// writefloor COMPANY_FILE STAGED_ROWS
//
// Writes the invoices and lines staged in STAGED_ROWS (tables h and l, as bench/batch_import.sh
// makes them) into COMPANY_FILE the way an import pass must store them, and nothing more: one
// invoice at a time, its header and then its lines, each invoice in a savepoint of its own so a
// refused one would roll back alone, the savepoints under one transaction per 4,000 rows, the
// file opened as the program opens it. Nothing is read, looked up or checked. Prints the seconds
// from opening the file to closing it; the staged rows are read before.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct Line {
    long long seq = 0;
    std::string data;
};

struct Invoice {
    std::string ref, entity, date, data;
    long long balance = 0;
    std::vector<Line> lines;
};

[[noreturn]] void fail(sqlite3* db, const char* what)
{
    std::fprintf(stderr, "writefloor: %s: %s\n", what, db ? sqlite3_errmsg(db) : "cannot open");
    std::exit(1);
}

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        fail(db, sql.c_str());
    return s;
}

std::string column(sqlite3_stmt* s, int i)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(s, i))) : std::string();
}

std::vector<Invoice> staged(const char* path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(db, path);
    std::vector<Invoice> out;
    sqlite3_stmt* h = prepare(db, "SELECT ref_number, entity, txn_date, data, balance FROM h ORDER BY k");
    while (sqlite3_step(h) == SQLITE_ROW)
        out.push_back({column(h, 0), column(h, 1), column(h, 2), column(h, 3), sqlite3_column_int64(h, 4), {}});
    sqlite3_stmt* l = prepare(db, "SELECT k, seq, data FROM l ORDER BY rowid");
    while (sqlite3_step(l) == SQLITE_ROW) {
        const auto k = std::size_t(sqlite3_column_int64(l, 0));
        if (k < 1 || k > out.size())
            fail(db, "a line of no staged invoice");
        out[k - 1].lines.push_back({sqlite3_column_int64(l, 1), column(l, 2)});
    }
    sqlite3_finalize(h);
    sqlite3_finalize(l);
    sqlite3_close(db);
    return out;
}

// One statement for an invoice's lines, as the program stores them.
sqlite3_stmt* linesStatement(sqlite3* db, std::map<std::size_t, sqlite3_stmt*>& kept, std::size_t n)
{
    if (auto it = kept.find(n); it != kept.end())
        return it->second;
    std::string sql = "INSERT INTO txn_line (txn, list, seq, data) VALUES ";
    for (std::size_t i = 0; i < n; ++i)
        sql += i ? ",(?,'ItemLines',?,?)" : "(?,'ItemLines',?,?)";
    return kept[n] = prepare(db, sql);
}

void step(sqlite3* db, sqlite3_stmt* s, const char* what)
{
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(db, what);
    sqlite3_reset(s);
}

void write(sqlite3* db, const std::vector<Invoice>& invoices)
{
    constexpr int kEvery = 4000; // rows to a commit, as an import pass batches them
    sqlite3_stmt* header = prepare(db, "INSERT INTO txn (kind, ref_number, entity, txn_date, data, balance) "
                                       "VALUES ('Invoice', ?, ?, ?, ?, ?)");
    sqlite3_stmt* savepoint = prepare(db, "SAVEPOINT hvn_write");
    sqlite3_stmt* release = prepare(db, "RELEASE hvn_write");
    std::map<std::size_t, sqlite3_stmt*> lines;
    int rows = 0;
    exec(db, "BEGIN IMMEDIATE");
    for (const Invoice& inv : invoices) {
        step(db, savepoint, "SAVEPOINT");
        sqlite3_bind_text(header, 1, inv.ref.data(), int(inv.ref.size()), SQLITE_STATIC);
        sqlite3_bind_text(header, 2, inv.entity.data(), int(inv.entity.size()), SQLITE_STATIC);
        sqlite3_bind_text(header, 3, inv.date.data(), int(inv.date.size()), SQLITE_STATIC);
        sqlite3_bind_text(header, 4, inv.data.data(), int(inv.data.size()), SQLITE_STATIC);
        sqlite3_bind_int64(header, 5, inv.balance);
        step(db, header, "the invoice");
        const long long id = sqlite3_last_insert_rowid(db);
        if (!inv.lines.empty()) {
            sqlite3_stmt* s = linesStatement(db, lines, inv.lines.size());
            int p = 0;
            for (const Line& l : inv.lines) {
                sqlite3_bind_int64(s, ++p, id);
                sqlite3_bind_int64(s, ++p, l.seq);
                sqlite3_bind_text(s, ++p, l.data.data(), int(l.data.size()), SQLITE_STATIC);
            }
            step(db, s, "the lines");
        }
        step(db, release, "RELEASE");
        if ((rows += int(std::max<std::size_t>(inv.lines.size(), 1))) >= kEvery) {
            exec(db, "COMMIT");
            exec(db, "BEGIN IMMEDIATE");
            rows = 0;
        }
    }
    exec(db, "COMMIT");
    for (sqlite3_stmt* s : {header, savepoint, release})
        sqlite3_finalize(s);
    for (auto& [n, s] : lines)
        sqlite3_finalize(s);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: writefloor COMPANY_FILE STAGED_ROWS\n");
        return 2;
    }
    // The engine set up as the program sets it: no memory statistics, the statement journal in
    // memory up to 128 KiB, no mutexes, one plan a statement.
    (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 128 << 10);
    const std::vector<Invoice> invoices = staged(argv[2]);
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        fail(db, argv[1]);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA foreign_keys=ON");
    exec(db, "PRAGMA synchronous=NORMAL");
    exec(db, "PRAGMA temp_store=MEMORY");
    exec(db, "PRAGMA cache_size=-16384"); // the most pages the program ever keeps
    write(db, invoices);
    if (sqlite3_close(db) != SQLITE_OK)
        fail(db, "close");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f\n", took.count());
    return 0;
}
