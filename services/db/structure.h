#pragma once
// The database structure's version and the numbered steps that bring an
// older database up to the program's. Each step runs in one transaction that
// also records its version, so a database is never left between two.
#include "services/db/fibservice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TFibDatabase;

struct TStructureStep {
    int version = 0;      // the version the step brings the database to
    QStringList sql;      // its statements (the last records the version)
};

// The program's steps, in order, and the version they end at.
QList<TStructureStep> OrbantaStructureSteps();
int OrbantaStructureVersion();

// The version the database records; -1 when it records none.
int ReadStructureVersion(TFibDatabase &db);

// Runs every step above the database's version, in order. Throws EFibError
// naming the step that failed (that step rolled back, the earlier ones kept).
void ApplyStructureSteps(TFibDatabase &db, const QList<TStructureStep> &steps);

// What the check at connection found and did.
struct TStructureCheck {
    enum Kind { Current, Upgraded, Newer, Failed } kind = Current;
    int from = 0, to = 0;
    QString backupFile;  // the checked backup made before the first step
    QString error;       // Polish, for Newer and Failed
};

// Compares the database's version with the program's: a newer database is
// refused; an older one is backed up (checked by a trial restore, beside
// the database) and brought up step by step. `login` is the backup
// service's; `step` hears what is being done.
TStructureCheck BringStructureUp(TFibDatabase &db, const TFibServiceLogin &login,
                                 const std::function<void(const QString &)> &step = {});
