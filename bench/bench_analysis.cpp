// The analysis window on the large database: opening it on a month (the
// window, its card list, the summary of all cards with their charts and the
// detail of the first card), reloading a month, and selecting another card
// (its texts, its three charts and its events). Widgets are drawn offscreen.
#include "app/polaczenia.h"
#include "bench/benchdb.h"
#include "cards/kdb.h"
#include "oee/ui/analizaokno.h"
#include "services/config/xdorskplus.h"
#include "services/db/fibdataset.h"
#include "services/db/myfibdatabase.h"

#include <QApplication>
#include <QSpinBox>
#include <benchmark/benchmark.h>

namespace {

struct Bench {
    TXDorskPlus X;
    TmyFibDataBase fib;
    std::unique_ptr<TK_DB> dm;
    TKK kk;
};

Bench &bench()
{
    static Bench *b = [] {
        auto *r = new Bench;
        benchdb::Ensure();
        r->dm = std::make_unique<TK_DB>(r->X.CFG, r->X.DBTools, r->fib);
        PolaczModulDanych(r->X, *r->dm);
        benchdb::OpenOn(r->dm->pFIBDatabase1, benchdb::Path());
        benchdb::Station(r->dm->pFIBDatabase1, r->kk);
        return r;
    }();
    return *b;
}

// The last month of the benchmark's cards.
void month(TAnaliza &w)
{
    w.block = true;
    w.SpinEdit_rok->setValue(2025);
    w.SpinEdit_mc->setValue(12);
    w.block = false;
    w.ApplyFilter(false);
    w.AN->K_Get();
}

// The delayed detail of the card under the cursor.
void rest(TAnaliza &w)
{
    for (int i = 0; i < 4; ++i)
        w.AN->DSA.Timer1Timer();
}

// Window, list and summary of this month (empty: the cards end in 2025),
// then of December 2025, and the first card's detail.
void BM_Analysis_OpenOnAMonth(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        TAnaliza w(b.X, *b.dm, b.kk);
        w.show();
        month(w);
        rest(w);
        if (w.AN->HDG->ile_kart != 93)
            state.SkipWithError("not a month of three shifts");
    }
}

void BM_Analysis_ReloadAMonth(benchmark::State &state)
{
    Bench &b = bench();
    TAnaliza w(b.X, *b.dm, b.kk);
    w.show();
    month(w);
    for (auto _ : state)
        w.AN->K_Get();
}

void BM_Analysis_SelectAnotherCard(benchmark::State &state)
{
    Bench &b = bench();
    TAnaliza w(b.X, *b.dm, b.kk);
    w.show();
    month(w);
    TFibDataSet *ds = w.AN->DSA.DS(1);
    int row = 0;
    for (auto _ : state) {
        row = (row + 7) % ds->RecordCount();
        ds->MoveTo(row);
        rest(w);
    }
}

BENCHMARK(BM_Analysis_OpenOnAMonth)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Analysis_ReloadAMonth)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Analysis_SelectAnotherCard)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
