// Card aggregation on a large database: the sums of one workstation for a
// month and for a year, and the assessment averages; beside them, as the
// floor, the same SUM statement prepared once and run in an open read-only
// transaction straight on the client interface; and the year's card list of
// a workstation as the main window loads it (dataset with calculated fields).
//
// The database (1,000,000 cards over 100 workstations) is taken from
// ORBANTA_BENCH_DB, or made on the first run in the user's cache folder
// (a few minutes) and kept for later runs.
#include "cards/cardlists.h"
#include "bench/benchdb.h"
#include "cards/cardseed.h"
#include "cards/tkk.h"
#include "oee/aggregation/hdk.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdataset.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QString databasePath() { return benchdb::Path(); }

struct Bench {
    std::unique_ptr<TFibDatabase> db;
    TKK kk;
    TAnalizaFiltr month;
    TAnalizaFiltr year;
};

Bench &bench()
{
    static Bench *b = [] {
        auto *r = new Bench;
        benchdb::Ensure();
        r->db = benchdb::Open(databasePath());
        benchdb::Station(*r->db, r->kk);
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

// The statement GetAllCard runs for `filtr`, its values written in.
QString sumStatement(Bench &b, const TAnalizaFiltr &filtr)
{
    THD_K hd(b.db.get(), b.kk, filtr);
    hd.GetAllCard(false);
    QString sql = hd.RIBQ.SQL.join(QLatin1Char('\n'));
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QRegularExpressionMatch m;
    while ((m = param.match(sql)).hasMatch())
        sql.replace(m.capturedStart(), m.capturedLength(), hd.RIBQ.Param(m.captured(1)).toString());
    return sql;
}

// The floor: one attachment, one read-only read-committed transaction held
// open, the statement prepared once; each run opens the cursor, fetches the
// row into the message buffer and closes it.
class RawSum {
public:
    RawSum(const QString &path, const QString &sql)
    {
        using namespace Firebird;
        IMaster *master = fb_get_master_interface();
        ThrowStatusWrapper st(master->getStatus());
        IXpbBuilder *dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        const QByteArray pw = qEnvironmentVariable("ISC_PASSWORD").toUtf8();
        if (!pw.isEmpty())
            dpb->insertString(&st, isc_dpb_password, pw.constData());
        const QByteArray name = path.toUtf8();
        m_att = master->getDispatcher()->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st),
                                                        dpb->getBuffer(&st));
        dpb->dispose();
        IXpbBuilder *tpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st, isc_tpb_read);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        m_tra = m_att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
        const QByteArray text = sql.toLatin1();
        m_stmt = m_att->prepare(&st, m_tra, 0, text.constData(), SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
        m_out = m_stmt->getOutputMetadata(&st);
        m_buf.resize(m_out->getMessageLength(&st));
        st.dispose();
    }
    ~RawSum()
    {
        using namespace Firebird;
        ThrowStatusWrapper st(fb_get_master_interface()->getStatus());
        m_out->release();
        m_stmt->free(&st);
        m_tra->commit(&st);
        m_att->detach(&st);
        st.dispose();
    }
    void run()
    {
        using namespace Firebird;
        ThrowStatusWrapper st(fb_get_master_interface()->getStatus());
        IResultSet *rs = m_stmt->openCursor(&st, m_tra, nullptr, nullptr, m_out, 0);
        rs->fetchNext(&st, m_buf.data());
        rs->close(&st);
        st.dispose();
    }

private:
    Firebird::IAttachment *m_att = nullptr;
    Firebird::ITransaction *m_tra = nullptr;
    Firebird::IStatement *m_stmt = nullptr;
    Firebird::IMessageMetadata *m_out = nullptr;
    std::vector<unsigned char> m_buf;
};

void BM_SumPreparedOnce_Month(benchmark::State &state)
{
    Bench &b = bench();
    RawSum raw(databasePath(), sumStatement(b, b.month));
    for (auto _ : state)
        raw.run();
}

void BM_SumPreparedOnce_Year(benchmark::State &state)
{
    Bench &b = bench();
    RawSum raw(databasePath(), sumStatement(b, b.year));
    for (auto _ : state)
        raw.run();
}

// The main window's card list of the workstation for the whole year.
void BM_CardList_Year(benchmark::State &state)
{
    Bench &b = bench();
    TFibTransaction tr(b.db.get(), TFibTrKind::Read);
    TFibDataSet ds(b.db.get(), &tr);
    ds.OnCalcFields = [](TFibDataSet &d, int row) { KartyCalcFields(d, row); };
    for (const char *c : {"cCzas", "cStan", "cStatus"})
        ds.AddField(QLatin1String(c));
    TKartyFiltr f;
    f.id_sr = b.kk.CS.id;
    f.rok = 2025;
    for (auto _ : state) {
        KartySelect(ds, f);
        ds.Open();
    }
    state.counters["rows"] = ds.RecordCount();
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
BENCHMARK(BM_SumPreparedOnce_Month)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetAllCard_Year)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SumPreparedOnce_Year)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CardList_Year)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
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
