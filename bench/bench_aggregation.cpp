// Card aggregation on a large database: the sums of one workstation for a
// month and for a year, and the assessment averages.
//
// The database (1,000,000 cards over 100 workstations) is taken from
// ORBANTA_BENCH_DB, or made on the first run in the user's cache folder
// (a few minutes) and kept for later runs.
#include "cards/cardseed.h"
#include "cards/tkk.h"
#include "oee/aggregation/hdk.h"
#include "services/db/dbcreate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr qint64 kCards = 1000000;
constexpr int kStations = 100;

QString databasePath()
{
    const QString env = qEnvironmentVariable("ORBANTA_BENCH_DB");
    if (!env.isEmpty())
        return env;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orbanta");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/bench-cards-1m.fdb");
}

struct Bench {
    std::unique_ptr<TFibDatabase> db;
    TKK kk;
    TAnalizaFiltr month;
    TAnalizaFiltr year;
};

std::unique_ptr<TFibDatabase> open(const QString &path)
{
    auto db = std::make_unique<TFibDatabase>(QStringLiteral("bench"));
    db->DBName = path;
    db->DBParams = QStringList{QStringLiteral("user_name=SYSDBA"),
                               QStringLiteral("password=") + qEnvironmentVariable("ISC_PASSWORD"),
                               QStringLiteral("lc_ctype=WIN1250")};
    db->Open();
    return db;
}

Bench &bench()
{
    static Bench *b = [] {
        auto *r = new Bench;
        const QString path = databasePath();
        if (!QFile::exists(path)) {
            std::fprintf(stderr, "Creating %s with %lld cards...\n", qPrintable(path), kCards);
            const TDbCreateResult c = CreateFirebirdDatabase(path, QStringLiteral("SYSDBA"),
                                                             qEnvironmentVariable("ISC_PASSWORD"), OrbantaSchemaScript());
            if (!c.ok)
                throw std::runtime_error(c.error.toStdString());
            auto db = open(path);
            TCardSeedOptions o;
            o.cards = kCards;
            o.stations = kStations;
            o.lastDay = QDate(2025, 12, 31);
            o.progress = [](qint64 n) { std::fprintf(stderr, "  %lld\n", n); };
            SeedCards(*db, o);
        }
        r->db = open(path);
        // A three-shift workstation with assessments: the most cards per period.
        TFibTransaction tr(r->db.get());
        TFibQuery q(r->db.get(), &tr);
        q.SQL = QStringList{QStringLiteral("select id from stanowiska where zmian = 3 order by id")};
        q.ExecQuery();
        QList<int> ids;
        for (; !q.Eof(); q.Next())
            ids << q.Fields(0).toInt();
        q.Close();
        tr.Commit();
        TFibTransaction ktr(r->db.get());
        TFibQuery kq(r->db.get(), &ktr);
        for (int id : ids) {
            r->kk.LoadFromDB(id, kq);
            r->kk.CS.id = id;
            if (r->kk.GetSOLength() > 0)
                break;
        }
        r->year.rok = 2025;
        r->month.rok = 2025;
        r->month.mc = 6;
        return r;
    }();
    return *b;
}

void BM_GetAllCard_Month(benchmark::State &state)
{
    Bench &b = bench();
    THD_K hd(b.db.get(), b.kk, b.month);
    for (auto _ : state)
        hd.GetAllCard(false);
    state.counters["cards"] = hd.ile_kart;
}

void BM_GetAllCard_Year(benchmark::State &state)
{
    Bench &b = bench();
    THD_K hd(b.db.get(), b.kk, b.year);
    for (auto _ : state)
        hd.GetAllCard(false);
    state.counters["cards"] = hd.ile_kart;
}

void BM_GetSOAvg_Month(benchmark::State &state)
{
    Bench &b = bench();
    THD_K hd(b.db.get(), b.kk, b.month);
    for (auto _ : state)
        hd.GetSOAvg();
    state.counters["items"] = hd.SO_Pozycji;
}

void BM_GetSOAvg_Year(benchmark::State &state)
{
    Bench &b = bench();
    THD_K hd(b.db.get(), b.kk, b.year);
    for (auto _ : state)
        hd.GetSOAvg();
    state.counters["items"] = hd.SO_Pozycji;
}

BENCHMARK(BM_GetAllCard_Month)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetAllCard_Year)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetSOAvg_Month)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetSOAvg_Year)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench();  // the database is made (or opened) before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
