// A station against a real Firebird server on this machine (the test run of
// the project starts one and sets ORBANTA_FB_SERVER and ISC_PASSWORD; without
// them the test is skipped): the program keeps one attachment to its
// database, and while it sits idle after a login, a look at the lists and a
// status change, it holds no transaction but read-only read-committed ones.
#include "app/ui/formmain.h"
#include "app/ui/mt.h"
#include "app/ui/program.h"
#include "cards/kdb.h"
#include "services/config/xdorskplus.h"
#include "services/db/fibdataset.h"
#include "support/testdb.h"
#include "users/passwordstore.h"
#include "users/zephusr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs sql in a read transaction with :pid bound to this process's id and returns each row as its
// columns joined by '/'; for example, read-only 1 and isolation mode 2 give "1/2".
QStringList rows(TFibDatabase &db, const QString &sql)
{
    QStringList out;
    TFibTransaction tr(&db, TFibTrKind::Read);
    TFibQuery q(tr);
    q.SQL = {sql};
    q.SetParam(QStringLiteral("pid"), int(QCoreApplication::applicationPid()));
    for (q.ExecQuery(); !q.Eof(); q.Next()) {
        QStringList cols;
        for (int i = 0; i < q.FieldCount(); ++i)
            cols << q.Fields(i).toString();
        out << cols.join(QLatin1Char('/'));
    }
    return out;
}

}  // namespace

TEST(StationOnServer, OneAttachmentAndOnlyReadOnlyReadCommittedTransactionsWhileIdle)
{
    const QString host = qEnvironmentVariable("ORBANTA_FB_SERVER");
    const QString password = qEnvironmentVariable("ISC_PASSWORD");
    // Only the server and the CLI variables are checked; an empty ISC_PASSWORD is passed on as it
    // is.
    if (host.isEmpty() || qEnvironmentVariable("ORBANTA_CLI").isEmpty())
        GTEST_SKIP() << "ORBANTA_FB_SERVER or ORBANTA_CLI not set";

    QTemporaryDir data, programDir;
    QTemporaryDir dbDir(QDir::tempPath() + QStringLiteral("/orbanta-station-XXXXXX"));
    testdb::OpenToServer(dbDir.path());
    // The prefix has the form host:directory/ and names the database file on the server.
    const QString prefix = host + QLatin1Char(':') + dbDir.path() + QLatin1Char('/');
    QProcess cli;
    // The CLI creates and seeds the demo database with its demo passwords; the test waits up to
    // two minutes and fails on a nonzero exit.
    cli.start(qEnvironmentVariable("ORBANTA_CLI"), {QStringLiteral("seed-demo"), QStringLiteral("--database"),
                                                   prefix + QStringLiteral("ORBANTA_DB.FDB"), QStringLiteral("--password"),
                                                   password, QStringLiteral("--demo-passwords")});
    ASSERT_TRUE(cli.waitForFinished(120000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    // serwer.ini in the program directory gives the program its database, user and password.
    QFile ini(programDir.filePath(QStringLiteral("serwer.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[sql]\r\nbaza=%1\r\nuser=SYSDBA\r\npassword=%2\r\n").arg(prefix, password).toUtf8());
    ini.close();

    // The old value is kept so it can be restored once the program object is gone.
    const QByteArray oldData = qgetenv("ORBANTA_DATA_DIR");
    qputenv("ORBANTA_DATA_DIR", data.path().toUtf8());
    TXDorskPlus X;
    auto d = std::make_unique<TScriptedDialog>();
    TScriptedDialog *dlg = d.get();
    X.SetDialog(std::move(d));
    X.CFG.ProgramDir = programDir.path() + QLatin1Char('/');
    TMemoryPasswordStore store;
    {
        // The inner scope destroys the program, and with it its attachment, before the variable is
        // restored.
        TOrbanta prog(X);
        prog.Create(&store);
        // Queued before activation, this is the scripted answer to the login prompt; a failed
        // connection prints every dialog call made.
        dlg->answers << QStringLiteral("szef");
        prog.Form->FormActivate();
        ASSERT_TRUE(prog.DM->pFIBDatabase1.Connected()) << dlg->calls.join('\n').toStdString();
        ASSERT_TRUE(X.USR->CU.zalogowany);
        TMT &mt = *prog.Controller;
        // Three timer ticks let the chained lists refresh after each change.
        const auto settle = [&] {
            for (int i = 0; i < 3; ++i)
                mt.DSA.Timer1Timer();
        };
        settle();
        ASSERT_GT(mt.DSA.DS(1)->RecordCount(), 1);
        // Moving to the second row of list 1 makes list 2 load that row's records.
        mt.DSA.DS(1)->MoveTo(1);
        settle();
        ASSERT_GT(mt.DSA.DS(2)->RecordCount(), 0);
        EXPECT_TRUE(prog.DM->SetStatus(mt.DSA.ID(2), mt.DSA.ID(1), 2));
        mt.EV_Get();

        // A separate attachment does the monitoring; current_connection excludes it, and the pid
        // filter keeps only this process's other attachment, the program's.
        TFibDatabase mon;
        mon.DBName = prefix + QStringLiteral("ORBANTA_DB.FDB");
        mon.DBParams = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + password};
        mon.Open();
        const QString ours = QStringLiteral("mon$remote_pid = :pid and mon$attachment_id <> current_connection");
        EXPECT_EQ(rows(mon, QStringLiteral("select count(*) from mon$attachments where ") + ours), QStringList{"1"});
        // mon$read_only 1; mon$isolation_mode 2 or 3: read committed.
        const QStringList transactions =
            rows(mon, QStringLiteral("select t.mon$read_only, t.mon$isolation_mode from mon$transactions t "
                                     "join mon$attachments a on a.mon$attachment_id = t.mon$attachment_id where "
                                     "a.mon$remote_pid = :pid and a.mon$attachment_id <> current_connection"));
        // At least one transaction must exist, so the loop below cannot pass on an empty list.
        EXPECT_FALSE(transactions.isEmpty());
        for (const QString &t : transactions)
            EXPECT_TRUE(t == QLatin1String("1/2") || t == QLatin1String("1/3")) << t.toStdString();
    }
    if (oldData.isEmpty())
        qunsetenv("ORBANTA_DATA_DIR");
    else
        qputenv("ORBANTA_DATA_DIR", oldData);
}
