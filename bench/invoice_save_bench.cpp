// Saves 10,000 invoices of 3 lines each through the object library into a new company file
// and reports invoices per second and the peak memory of the process.
#include "objlib/AppObject.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace hvn::objlib;

namespace {

// Stores the one customer and three items that SaveInvoices later names by text, so "Bench
// Customer" and "Item 1" to "Item 3" must stay the same in both places. The prices follow from the
// loop: 9.99, 19.98 and 29.97.
void prepare(AppObject& app)
{
    RecordPtr c = app.Customers().Add(QStringLiteral("Bench Customer"));
    (void)app.Customers().Save(c);
    for (int i = 1; i <= 3; ++i) {
        RecordPtr item = app.Items().AddServiceSalesOrPurchase(QStringLiteral("Item %1").arg(i), {}, {}, 9.99 * i,
                                                               QStringLiteral("Sales"), {});
        (void)app.Items().Save(item);
    }
}

void SaveInvoices(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        // Creating the file, opening the session and adding the names stay outside the measured
        // time.
        state.PauseTiming();
        // Declared before app, so it is destroyed after it: the folder goes once the AppObject
        // inside the loop is gone.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        (void)CompanyFile::create(path, CompanyFileFacts{}, nullptr);
        AppObject app;
        (void)app.Session().OpenSession(QStringLiteral("bench"), {}, 2, {}, path, 0);
        prepare(app);
        state.ResumeTiming();
        for (int n = 0; n < count; ++n) {
            TxnManager& m = app.Invoices();
            m.Clear();
            RecordPtr inv = m.New();
            inv->set(u"CustomerName", QStringLiteral("Bench Customer"));
            inv->set(u"RefNumber", QString::number(n + 1));
            // The day runs from 1 to 28, so the date is valid for any n: 27 gives the 28th, 28
            // starts again at the 1st.
            inv->set(u"TxnDate", QDate(2024, 1, 1 + n % 28));
            for (int l = 1; l <= 3; ++l) {
                Line& line = inv->ItemLines().Add();
                line.set(u"ItemName", QStringLiteral("Item %1").arg(l));
                line.set(u"Quantity", double(l));
                line.set(u"Desc", QStringLiteral("Line %1 of invoice %2").arg(l).arg(n));
            }
            if (!m.Save(inv))
                state.SkipWithError("save refused");
        }
        state.PauseTiming();
        app.Session().CloseSession();
        state.ResumeTiming();
    }
    // kIsRate divides the total by the elapsed time: 10,000 invoices in 4 seconds read as 2,500.
    state.counters["invoices_per_second"] = benchmark::Counter(double(count) * double(state.iterations()),
                                                               benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so 204800 reads as 200 MiB. It is the peak of the whole
    // process, preparation included.
    state.counters["peak_memory_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

} // namespace

BENCHMARK(SaveInvoices)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
