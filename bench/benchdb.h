#pragma once
// The benchmarks' database: 1,000,000 cards over 100 workstations, taken from
// ORBANTA_BENCH_DB or made on the first run in the user's cache folder (a
// minute or so) and kept for later runs; and the three-shift workstation
// with assessments that the measurements use.
#include "cards/cardseed.h"
#include "cards/tkk.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdb.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace benchdb {

constexpr qint64 kCards = 1000000;
constexpr int kStations = 100;

inline QString Path()
{
    const QString env = qEnvironmentVariable("ORBANTA_BENCH_DB");
    if (!env.isEmpty())
        return env;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orbanta");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/bench-cards-1m.fdb");
}

inline void OpenOn(TFibDatabase &db, const QString &path)
{
    db.DBName = path;
    db.DBParams = QStringList{QStringLiteral("user_name=SYSDBA"),
                              QStringLiteral("password=") + qEnvironmentVariable("ISC_PASSWORD"),
                              QStringLiteral("lc_ctype=WIN1250")};
    db.Open();
}

inline std::unique_ptr<TFibDatabase> Open(const QString &path)
{
    auto db = std::make_unique<TFibDatabase>(QStringLiteral("bench"));
    OpenOn(*db, path);
    return db;
}

// Makes the database when it is missing.
inline void Ensure()
{
    const QString path = Path();
    if (QFile::exists(path))
        return;
    std::fprintf(stderr, "Creating %s with %lld cards...\n", qPrintable(path), kCards);
    const TDbCreateResult c =
        CreateFirebirdDatabase(path, QStringLiteral("SYSDBA"), qEnvironmentVariable("ISC_PASSWORD"), OrbantaSchemaScript());
    if (!c.ok)
        throw std::runtime_error(c.error.toStdString());
    auto db = Open(path);
    TCardSeedOptions o;
    o.cards = kCards;
    o.stations = kStations;
    o.lastDay = QDate(2025, 12, 31);
    o.progress = [](qint64 n) { std::fprintf(stderr, "  %lld\n", n); };
    SeedCards(*db, o);
}

// Loads into `kk` the first three-shift workstation with assessment items.
inline void Station(TFibDatabase &db, TKK &kk)
{
    QList<int> ids;
    {
        TFibTransaction tr(&db, TFibTrKind::Read);
        TFibQuery q(tr);
        q.SQL = QStringList{QStringLiteral("select id from stanowiska where zmian = 3 order by id")};
        for (q.ExecQuery(); !q.Eof(); q.Next())
            ids << q.Fields(0).toInt();
    }
    TFibTransaction tr(&db, TFibTrKind::Read);
    for (int id : ids) {
        kk.LoadFromDB(id, tr);
        if (kk.GetSOLength() > 0)
            return;
    }
}

}  // namespace benchdb
