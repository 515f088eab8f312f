#pragma once
// Bulk cards for benchmarks and load trials: workstations with realistic
// configurations and plausible cards going back from a day, written in large
// transactions through one prepared insert.
#include "cards/tkp.h"

#include <QDate>
#include <functional>
#include <random>

class TFibDatabase;

struct TCardSeedOptions {
    qint64 cards = 0;
    int stations = 100;
    quint32 seed = 1;
    QDate lastDay = QDate::currentDate();  // the newest cards are of this day
    int batch = 50000;                      // rows per transaction
    std::function<void(qint64 written)> progress;
};

struct TCardSeedResult {
    QList<int> stationIds;
    qint64 cards = 0;
};

// A realistic configuration for workstation number `n` (1-based).
TKP SeedStationConfig(int n, std::mt19937 &rng);

// Adds the workstations and their cards (in proportion to their shifts). Each workstation's cards fill its shifts day by day
// backwards from lastDay. Throws EFibError on a database failure; rows of
// committed batches stay.
TCardSeedResult SeedCards(TFibDatabase &db, const TCardSeedOptions &o);
