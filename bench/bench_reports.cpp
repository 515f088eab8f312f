// The monthly report on the large database (1,000,000 cards, see benchdb.h):
// its table from one read of the month's cards, beside one plain read of
// that month's rows (every column of every card, and the report's own
// columns), beside the table as one aggregation statement per day and shift;
// and the whole PDF with its chart. Drawn offscreen.
#include "bench/benchdb.h"
#include "framework/report.h"
#include "oee/reports/kartaprint.h"
#include "oee/reports/miesiacsumy.h"
#include "oee/reports/raportmiesiac.h"

#include <QDir>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

struct Bench {
    std::unique_ptr<TFibDatabase> db;
    TKK kk;
    int rok = 2025;
    int mc = 6;
};

Bench &bench()
{
    static Bench *b = [] {
        auto *r = new Bench;
        benchdb::Ensure();
        r->db = benchdb::Open(benchdb::Path());
        benchdb::Station(*r->db, r->kk);
        r->kk.CS.nazwa = QStringLiteral("Stanowisko %1").arg(r->kk.CS.id);
        return r;
    }();
    return *b;
}

// Every column of every row of the month's statement `sql`, read as the
// report reads them.
void readMonth(benchmark::State &state, const QStringList &sql)
{
    Bench &b = bench();
    TFibTransaction tr(b.db.get(), TFibTrKind::Read);
    TFibQuery q(b.db.get(), &tr);
    q.SQL = sql;
    int rows = 0;
    for (auto _ : state) {
        q.SetParam(QStringLiteral("idsr"), b.kk.CS.id);
        q.SetParam(QStringLiteral("rok"), b.rok);
        q.SetParam(QStringLiteral("mc"), b.mc);
        rows = 0;
        for (q.ExecQuery(); !q.Eof(); q.Next()) {
            for (int i = 0; i < q.FieldCount(); ++i)
                benchmark::DoNotOptimize(q.Fields(i));
            ++rows;
        }
        q.Close();
    }
    state.counters["rows"] = rows;
}

// The plain read: every column of the month's cards, each value fetched.
void BM_MonthRows_AllColumns(benchmark::State &state)
{
    readMonth(state, QStringList{QStringLiteral("select * from karty where id_sr = :idsr and rok = :rok and mc = :mc")});
}

// The same rows with the columns the report reads (its own statement).
void BM_MonthRows_ReportColumns(benchmark::State &state)
{
    readMonth(state, MiesiacSelect());
}

// The report table: one read, sums in memory, 31 × 4 engine runs.
void BM_MonthlyTable_OneRead(benchmark::State &state)
{
    Bench &b = bench();
    int rows = 0;
    for (auto _ : state)
        rows = int(RaportMiesiacTabela(b.db.get(), b.kk, b.rok, b.mc, false).wiersze.size());
    state.counters["rows"] = rows;
}

// The same table as 31 × 4 aggregation statements (HRaport per day and shift).
void BM_MonthlyTable_StatementPerDayAndShift(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(RaportMiesiacHRaport(b.db.get(), b.kk, b.rok, b.mc, false));
}

// The whole report with its chart as a PDF file: read, figures, layout, file.
void BM_MonthlyPdf(benchmark::State &state)
{
    Bench &b = bench();
    const QString file = QDir::tempPath() + QStringLiteral("/orbanta-bench-raport.pdf");
    int pages = 0;
    for (auto _ : state) {
        const TRaportMiesiac r = RaportMiesiacTabela(b.db.get(), b.kk, b.rok, b.mc, false);
        TReportDoc doc;
        RaportMiesiacDoc(doc, r, RaportMiesiacNaglowki(b.kk.CS.nazwa, b.rok, b.mc, QStringLiteral("stopka")), false);
        if (!doc.SavePdf(file))
            state.SkipWithError("PDF not written");
        pages = doc.PageCount();
    }
    state.counters["pages"] = pages;
    QFile::remove(file);
}

// The blank card of the workstation as a PDF file.
void BM_BlankCardPdf(benchmark::State &state)
{
    Bench &b = bench();
    const QString file = QDir::tempPath() + QStringLiteral("/orbanta-bench-karta.pdf");
    for (auto _ : state) {
        TReportDoc doc;
        KartaPrintDoc(doc, KartaPusta(b.kk, QStringLiteral("Zakład"), QStringLiteral("stopka")));
        if (!doc.SavePdf(file))
            state.SkipWithError("PDF not written");
    }
    QFile::remove(file);
}

BENCHMARK(BM_MonthRows_AllColumns)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MonthRows_ReportColumns)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MonthlyTable_OneRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MonthlyTable_StatementPerDayAndShift)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MonthlyPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BlankCardPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
