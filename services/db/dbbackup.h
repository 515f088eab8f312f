#pragma once
// The backup of the program's databases as the backup window runs it: for
// each database a step line before and after, the server's own lines in
// between. Runs on any thread; what it reports goes to the callbacks.
#include "services/db/fibservice.h"

#include <QDateTime>
#include <QStringList>
#include <functional>

struct TDbBackupReport {
    std::function<void(const QString &)> step;    // the step list
    std::function<void(const QString &)> output;  // the server's lines
    std::function<void()> clearOutput;            // before the next database
};

// Backs up each of `databases` (connection names) in turn into the file
// BackupTargetFor names for `now`. Stops at the first failure and throws
// its EFibError. Returns the backup files made.
QStringList RunDatabaseBackups(const QStringList &databases, const TFibServiceLogin &login, const QDateTime &now,
                               const TDbBackupReport &report);
