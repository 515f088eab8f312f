/*
 * Finds the program's structure steps as numbered SQL resources, reads the version a database
 * records in its KVER table, and runs the missing steps in order. BringStructureUp ties these
 * together. It reads the version, refuses a newer or unversioned database and takes a verified
 * backup. Then it calls ApplyStructureSteps, which reads the version again and skips every step at
 * or below it. Each step gets its own unit of work, so a failure rolls back only the failing step
 * and keeps the ones already committed.
 */
#include "services/db/structure.h"

#include "services/db/dbbackup.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdb.h"

#include <QDateTime>
#include <QFile>

namespace {

QString readStep(int version)
{
    // The number is zero-padded to three digits, so version 5 reads ":/db/steps/005.sql". A file
    // that is missing or cannot be opened gives an empty text.
    QFile f(QStringLiteral(":/db/steps/%1.sql").arg(version, 3, 10, QLatin1Char('0')));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

QList<TStructureStep> OrbantaStructureSteps()
{
    // Registers the compiled-in resource collection named schema before readStep looks into it.
    Q_INIT_RESOURCE(schema);
    QList<TStructureStep> steps;
    // Steps are read from 5 upward until the first empty text, so a gap in the numbering, or an
    // empty file, ends the list there.
    for (int v = 5;; ++v) {
        const QString text = readStep(v);
        if (text.isEmpty())
            break;
        steps.append({v, SplitSqlScript(text)});
    }
    return steps;
}

int OrbantaStructureVersion()
{
    static const int v = [] {
        const QList<TStructureStep> steps = OrbantaStructureSteps();
        // Computed once per process. With no step files the version is 4, one below the first
        // number the loop looks for.
        return steps.isEmpty() ? 4 : steps.last().version;
    }();
    return v;
}

int ReadStructureVersion(TFibDatabase &db)
{
    int v = -1;
    // KVER is looked up in the system relations first, so a database without it yields -1 rather
    // than an error from selecting an unknown table.
    FibInTransaction(&db, false, [&](TFibQuery &q) {
        q.SQL = QStringList{QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'KVER'")};
        q.ExecQuery();
        if (q.Fields(0).toInt() == 0)
            return;
        q.Close();
        q.SQL = QStringList{QStringLiteral("select nrv from kver where id = 1")};
        q.ExecQuery();
        // A missing row with id 1, or a null nrv, also leaves -1.
        if (!q.Eof() && !q.FieldIsNull(0))
            v = q.Fields(0).toInt();
    });
    return v;
}

void ApplyStructureSteps(TFibDatabase &db, const QList<TStructureStep> &steps)
{
    // Read once only; steps are then taken in list order, and OrbantaStructureSteps returns them
    // in ascending order.
    const int current = ReadStructureVersion(db);
    for (const TStructureStep &s : steps) {
        if (s.version <= current)
            continue;
        // Prepared statements on the tables a step changes would hold them.
        db.ReleaseStatements();
        TFibUnitOfWork uow(db);
        try {
            for (const QString &sql : s.sql) {
                TFibQuery q(uow);
                q.SQL = QStringList{sql};
                q.ExecQuery();
                q.Close();
            }
            uow.Commit();
        } catch (const EFibError &e) {
            uow.Rollback();
            // The rethrown error keeps the original Kind, SQLCode and GDSCode, so callers can
            // still classify it; only the message gains the step number.
            throw EFibError(QStringLiteral("Krok %1 aktualizacji struktury bazy danych nie powiódł się: %2")
                                .arg(s.version)
                                .arg(e.ForUser()),
                            e.Kind, e.SQLCode, e.GDSCode);
        }
    }
}

TStructureCheck BringStructureUp(TFibDatabase &db, const TFibServiceLogin &login,
                                 const std::function<void(const QString &)> &step)
{
    TStructureCheck r;
    r.to = OrbantaStructureVersion();
    try {
        r.from = ReadStructureVersion(db);
    } catch (const EFibError &e) {
        r.kind = TStructureCheck::Failed;
        r.error = e.ForUser();
        return r;
    }
    // Equal versions leave kind at its default, Current, and no backup is made.
    if (r.from == r.to)
        return r;
    if (r.from > r.to) {
        r.kind = TStructureCheck::Newer;
        r.error = QStringLiteral("Baza danych ma strukturę w wersji %1, nowszej niż ta, którą zna ten program (%2). "
                                 "Zainstaluj nowszą wersję programu.")
                      .arg(r.from)
                      .arg(r.to);
        return r;
    }
    // Checked after the newer case; from is -1 only when ReadStructureVersion found no KVER table
    // or no value in it.
    if (r.from < 0) {
        r.kind = TStructureCheck::Failed;
        r.error = QStringLiteral("Baza danych nie zapisuje wersji swojej struktury (brak tabeli KVER): to nie jest "
                                 "baza tego programu.");
        return r;
    }
    // A checked backup first: a step that stops halfway is rolled back, but
    // a plant gets its database as it was either way.
    if (step)
        step(QStringLiteral("Kopia bazy danych przed aktualizacją struktury"));
    r.backupFile = PreUpdateBackupFile(db.DBName, QDateTime::currentDateTime());
    TBackupRun run;
    run.login = login;
    run.verify = true;
    try {
        MakeBackup(db.DBName, r.backupFile, run);
    } catch (const EFibError &e) {
        r.kind = TStructureCheck::Failed;
        r.error = QStringLiteral("Struktury bazy danych nie zaktualizowano z wersji %1 do %2, bo nie powiodła się kopia "
                                 "przed aktualizacją: %3")
                      .arg(r.from)
                      .arg(r.to)
                      .arg(e.Message);
        // Cleared so that a failed backup is never reported as the copy to restore from.
        r.backupFile.clear();
        return r;
    }
    if (step)
        step(QStringLiteral("Aktualizacja struktury bazy danych z wersji %1 do %2").arg(r.from).arg(r.to));
    try {
        ApplyStructureSteps(db, OrbantaStructureSteps());
    } catch (const EFibError &e) {
        r.kind = TStructureCheck::Failed;
        // The backup path is appended so the user knows which copy holds the database as it was
        // before the steps.
        r.error = e.Message + QStringLiteral(" Kopia bazy sprzed aktualizacji: ") + r.backupFile;
        return r;
    }
    r.kind = TStructureCheck::Upgraded;
    return r;
}
