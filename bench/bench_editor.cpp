// The card value editor on the large database: opening it on a stored card
// (laid out and filled from the database) and storing it again (the check
// for another station's change, the update and the event in one unit of
// work). Widgets are drawn offscreen.
#include "app/polaczenia.h"
#include "bench/benchdb.h"
#include "cards/kdb.h"
#include "cards/ui/kartavedytor.h"
#include "services/config/xdorskplus.h"
#include "services/db/myfibdatabase.h"

#include <QApplication>
#include <QTableWidget>
#include <benchmark/benchmark.h>

namespace {

// Shared by both benchmarks and built once; card is the highest card id of the workstation that
// Station loaded into kk, so both benchmarks open the same stored card.
struct Bench {
    TXDorskPlus X;
    TmyFibDataBase fib;
    std::unique_ptr<TK_DB> dm;
    TKK kk;
    int card = 0;
};

Bench &bench()
{
    // The Bench is made by the first call and never deleted, so it lives until the process ends.
    // The order matters: the file must exist before it is opened, the data module is connected
    // before its database is opened, and kk must be loaded before the query reads kk.CS.id.
    static Bench *b = [] {
        auto *r = new Bench;
        benchdb::Ensure();
        r->dm = std::make_unique<TK_DB>(r->X.CFG, r->X.DBTools, r->fib);
        PolaczModulDanych(r->X, *r->dm);
        benchdb::OpenOn(r->dm->pFIBDatabase1, benchdb::Path());
        benchdb::Station(r->dm->pFIBDatabase1, r->kk);
        TFibTransaction tr(&r->dm->pFIBDatabase1, TFibTrKind::Read);
        TFibQuery q(tr);
        q.SQL = QStringList{QStringLiteral("select max(id) from karty where id_sr = :s")};
        q.SetParam(QStringLiteral("s"), r->kk.CS.id);
        q.ExecQuery();
        r->card = q.Fields(0).toInt();
        return r;
    }();
    return *b;
}

void BM_Editor_OpenStoredCard(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        TKarta_VEdytor f(*b.dm, b.kk, 1, b.card);
        f.show();
        // Reading rowCount through DoNotOptimize keeps the filled grid's result in use, so the
        // open-and-fill work is measured.
        benchmark::DoNotOptimize(f.sg_oee->rowCount());
    }
}

void BM_Editor_StoreStoredCard(benchmark::State &state)
{
    Bench &b = bench();
    int minutes = 0;
    for (auto _ : state) {
        // Opening, laying out and editing run with timing paused, so only XiButton1Click, the
        // store itself, is measured.
        state.PauseTiming();
        auto f = std::make_unique<TKarta_VEdytor>(*b.dm, b.kk, 1, b.card);
        f->show();
        if (f->sg_oee->rowCount() > 1)
            f->sg_oee->item(1, 3)->setData(Qt::EditRole, ++minutes % 60);
        state.ResumeTiming();
        f->XiButton1Click();
        state.PauseTiming();
        // After a store of an existing card, id_out must equal that card's id; anything else marks
        // the run as failed.
        if (f->id_out != b.card)
            state.SkipWithError("not stored");
        // The editor is destroyed while timing is still paused, so teardown is left out of the
        // store's time.
        f.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Editor_OpenStoredCard)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Editor_StoreStoredCard)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv)
{
    // This must be set before QApplication is built, because the platform plugin is chosen at
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The database is created or opened here, before RunSpecifiedBenchmarks, so creation and
    // seeding never fall into a timed loop.
    bench();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
