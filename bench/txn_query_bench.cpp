// Queries by reference and by party in a company file of 100,000 invoices and 100,000 bills,
// and saving 2,000 more invoices with the duplicate test (a query, then a save that tests the
// reference again under its write lock) against saving them without it.
#include "objlib/AppObject.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace hvn::objlib;

namespace {

constexpr int FileTxns = 100000;
constexpr int Parties = 1000;

struct BenchFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bench.db"));
    AppObject app;
};

// The file is filled straight through SQL: what is measured is the reading, not the filling.
void fill(CompanyFile& cf)
{
    Db& db = cf.db();
    Transaction tx(db);
    for (const char* kind : {"Invoice", "Bill"})
        for (int n = 1; n <= FileTxns; ++n) {
            StmtUse s = db.prepare(
                "INSERT INTO txn (kind, ref_number, entity, txn_date, data) VALUES (?1, ?2, ?3, '2026-01-01', ?4)");
            const QString party = QStringLiteral("party %1").arg(n % Parties);
            (void)s->bind(1, QString::fromLatin1(kind))
                .bind(2, QString::number(n))
                .bind(3, party)
                .bind(4, QStringLiteral("{\"m\":{\"CustomerName\":\"%1\",\"VendorName\":\"%1\"}}").arg(party))
                .run();
        }
    (void)tx.commit();
}

BenchFile& file()
{
    static std::unique_ptr<BenchFile> f = [] {
        auto b = std::make_unique<BenchFile>();
        (void)CompanyFile::create(b->path, CompanyFileFacts{}, nullptr);
        (void)b->app.Session().OpenSession(QStringLiteral("bench"), {}, 2, {}, b->path, 0);
        fill(*b->app.companyFile());
        RecordPtr c = b->app.Customers().Add(QStringLiteral("party 7"));
        (void)b->app.Customers().Save(c);
        RecordPtr item = b->app.Items().AddServiceSalesOrPurchase(QStringLiteral("Item"), {}, {}, 5, QStringLiteral("Sales"),
                                                                  {});
        (void)b->app.Items().Save(item);
        return b;
    }();
    return *f;
}

void QueryByReference(benchmark::State& state)
{
    TxnManager& m = file().app.Invoices();
    int n = 0;
    for (auto _ : state) {
        const QString ref = QString::number(1 + (n++ * 7919) % FileTxns);
        m.Clear();
        (void)m.Query(ref, ref);
        benchmark::DoNotOptimize(m.Count());
    }
}
BENCHMARK(QueryByReference)->Unit(benchmark::kMicrosecond);

void QueryBillsByVendor(benchmark::State& state)
{
    TxnManager& m = file().app.Bills();
    int n = 0;
    for (auto _ : state) {
        m.Clear();
        (void)m.QueryByVendor(QStringLiteral("party %1").arg(n++ % Parties));
        benchmark::DoNotOptimize(m.Count());
    }
}
BENCHMARK(QueryBillsByVendor)->Unit(benchmark::kMicrosecond);

// 2,000 new invoices; with skip on each is looked up first and saved with its reference asked
// to be new, as a run with "skip matching reference numbers" does.
void SaveInvoices(benchmark::State& state)
{
    const bool skip = state.range(0) != 0;
    static int next = 1000000;
    TxnManager& m = file().app.Invoices();
    m.setRefMustBeNew(skip);
    for (auto _ : state) {
        for (int k = 0; k < 2000; ++k) {
            const QString ref = QString::number(next++);
            if (skip) {
                m.Clear();
                (void)m.Query(ref, ref);
            }
            m.Clear();
            RecordPtr inv = m.New();
            inv->set(u"CustomerName", QStringLiteral("party 7"));
            inv->set(u"RefNumber", ref);
            inv->ItemLines().Add().set(u"ItemName", QStringLiteral("Item"));
            (void)m.Save(inv);
        }
    }
    m.setRefMustBeNew(false);
}
BENCHMARK(SaveInvoices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
