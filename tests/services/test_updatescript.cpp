// The structure updater: compiling numbered scripts, running them command
// by command with the log, and the window.
#include "formstest.h"
#include "services/db/updatescript.h"
#include "services/dialogs/zephdialog.h"
#include "services/ui/dbupdaterform.h"
#include "support/gallery.h"
#include "support/testdb.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(UpdateScript, FiveLineScriptGivesTwoCommandsAndTwoLogBlocks)
{
    // Each test gets a database connection and creates its own tables, named with an "upd_"
    // prefix.
    auto db = testdb::Connect();
    TFUpdateScript u;
    // Each "##" line starts a new command slot, numbered from 1. Digits after "nr" become the
    // command's number. The "//" line does not reach the logged SQL.
    u.compile({"## nr 001", "create table upd_five (x integer, opis varchar(20))", "## nr 002", "// wypełnienie",
               "insert into upd_five (x, opis) values (7, 'żółw')"});
    EXPECT_EQ(u.UsedCount(), 2);
    EXPECT_EQ(u.ucommands[1].nr, 1);
    EXPECT_EQ(u.ucommands[2].nr, 2);
    // Slot 0 collects lines before the first "##" and is never used.
    EXPECT_FALSE(u.ucommands[0].use);
    QStringList log;
    // Each command logs a separator, its SQL and either ">Ok" or ">Nie wykonano".
    EXPECT_TRUE(u.executeupd(*db, log));
    EXPECT_EQ(log, (QStringList{"-------------", "create table upd_five (x integer, opis varchar(20))", ">Ok",
                                "-------------", "insert into upd_five (x, opis) values (7, 'żółw')", ">Ok"}));
    EXPECT_EQ(testdb::Scalar(*db, "select opis from upd_five where x = 7").toString(), QStringLiteral("żółw"));
    // Is_Table and Is_Field match names without regard to case.
    EXPECT_TRUE(TFUpdateScript::Is_Table(*db, "Upd_Five"));
    EXPECT_TRUE(TFUpdateScript::Is_Field(*db, "upd_five", "Opis"));
    EXPECT_FALSE(TFUpdateScript::Is_Field(*db, "upd_five", "brak"));
    EXPECT_FALSE(TFUpdateScript::Is_Table(*db, "upd_brak"));
}

TEST(UpdateScript, MalformedScripts)
{
    auto db = testdb::Connect();
    {
        // "##" without a number still starts a command; its number stays 0.
        TFUpdateScript u;
        // Without digits, "##" and "##   abc" still start commands, and both keep number 0.
        u.compile({"przed pierwszym", "##", "create table upd_nonr (x integer)", "##   abc", "", "drop table upd_nonr"});
        EXPECT_EQ(u.UsedCount(), 2);
        EXPECT_EQ(u.ucommands[1].nr, 0);
        EXPECT_EQ(u.ucommands[2].nr, 0);
        EXPECT_EQ(u.ucommands[0].sql, QStringList{"przed pierwszym"});
        QStringList log;
        EXPECT_TRUE(u.executeupd(*db, log));
        EXPECT_EQ(log.count(">Ok"), 2);
        EXPECT_FALSE(log.join('\n').contains("przed pierwszym"));  // slot 0 never runs
    }
    {
        // No "##" at all: nothing runs, and the log says so instead of looking done.
        TFUpdateScript u;
        // With no "##" line, nothing lands in a used slot; executeupd returns false and logs one
        // explanatory line.
        u.compile({"create table upd_never (x integer)"});
        QStringList log;
        EXPECT_FALSE(u.executeupd(*db, log));
        EXPECT_EQ(log, QStringList{"Skrypt nie zawiera poleceń (linii \"##\")"});
        EXPECT_FALSE(TFUpdateScript::Is_Table(*db, "upd_never"));
    }
    {
        // A failing command does not stop the next one.
        TFUpdateScript u;
        // The first command fails on a missing table. Its slot records fail and the error text,
        // the second command still runs, and the overall result is false.
        u.compile({"## nr 010", "insert into upd_missing_table values (1)", "## nr 011",
                   "create table upd_after (x integer)"});
        QStringList log;
        EXPECT_FALSE(u.executeupd(*db, log));
        EXPECT_EQ(log, (QStringList{"-------------", "insert into upd_missing_table values (1)", ">Nie wykonano",
                                    "-------------", "create table upd_after (x integer)", ">Ok"}));
        EXPECT_TRUE(u.ucommands[1].fail);
        EXPECT_FALSE(u.ucommands[1].error.isEmpty());
        EXPECT_FALSE(u.ucommands[2].fail);
        EXPECT_EQ(u.FailedCount(), 1);
        EXPECT_TRUE(TFUpdateScript::Is_Table(*db, "UPD_AFTER"));
    }
    {
        // More commands than slots: refused whole before the first runs
        // (each commits on its own, so half a script would stay applied).
        QStringList s{"##", "create table upd_too_long (x integer)"};
        // One command plus 202 more makes 203; compile keeps 200 slots and counts the other 3 in
        // dropped.
        for (int i = 0; i < 202; ++i)
            s << "##" << QStringLiteral("select %1 from rdb$database").arg(i);
        TFUpdateScript u;
        u.compile(s);
        EXPECT_EQ(u.UsedCount(), 200);
        EXPECT_EQ(u.dropped, 3);
        QStringList log;
        // Because commands were dropped, executeupd refuses the whole script before running any
        // command, so the first table is never created.
        EXPECT_FALSE(u.executeupd(*db, log));
        EXPECT_EQ(log, QStringList{"Skrypt ma 203 poleceń, a jednym przebiegiem można wykonać najwyżej 200. Nie "
                                   "wykonano żadnego; podziel skrypt na części."});
        EXPECT_FALSE(TFUpdateScript::Is_Table(*db, "UPD_TOO_LONG"));
    }
}

TEST(UpdateScript, DestructiveCommandsAreFoundOutsideCommentsAndTexts)
{
    TFUpdateScript u;
    // The script mixes commands that should be reported with harmless ones. "alter ... add", a
    // delete from an ordinary table, and "drop table" text inside a "--" comment or a string
    // literal must not be reported.
    u.compile({"## 1", "drop table stare_karty", "## 2", "alter table karty add uwagi varchar(20)",
               "## 3", "delete from ZEPH_USERS where id > 1", "## 4", "update zeph_users set haslo = null",
               "## 5", "grant all on karty to public", "## 6", "-- drop table komentarz", "insert into slownik (fraza) values ('drop table x')",
               "## 7", "execute block as begin", "  delete from uprawnienia;", "end", "## 8", "create user stacja password 'x'",
               "## 9", "recreate table log1 (id integer)", "## 10", "delete from kev where id_kk = 5"});
    // Each finding names its command number; table names come upper-cased. The delete inside the
    // execute block of command 7 is still found.
    EXPECT_EQ(u.DestructiveCommands(),
              (QStringList{"polecenie 1: usuwa tabelę STARE_KARTY",
                           "polecenie 3: zmienia konta albo uprawnienia (DELETE FROM ZEPH_USERS)",
                           "polecenie 4: zmienia konta albo uprawnienia (UPDATE ZEPH_USERS)",
                           "polecenie 5: zmienia prawa (GRANT)",
                           "polecenie 7: zmienia konta albo uprawnienia (DELETE FROM UPRAWNIENIA)",
                           "polecenie 8: zmienia użytkowników bazy (CREATE USER)",
                           "polecenie 9: tworzy od nowa (z usunięciem danych) tabelę LOG1"}));
}

TEST(UpdateScript, AFailedCommandSaysItsReasonInPolishFirst)
{
    auto db = testdb::Connect();
    // A failure message starts with a reason in Polish, followed by the server's own message in
    // parentheses.
    const struct {
        const char *sql;
        QString starts;
    } cases[] = {
        {"update brak_tabeli set x = 1", "nieznana tabela (Dynamic SQL Error"},
        {"update karty set brak_kolumny = 1", "nieznana kolumna ("},
        {"updat karty set x = 1", "błąd składni polecenia ("},
    };
    for (const auto &c : cases) {
        TFUpdateScript u;
        // A single "##" puts the statement in slot 1.
        u.compile({"##", QString::fromUtf8(c.sql)});
        QStringList log;
        EXPECT_FALSE(u.executeupd(*db, log));
        EXPECT_TRUE(u.ucommands[1].error.startsWith(c.starts)) << u.ucommands[1].error.toStdString();
    }
}

TEST(UpdaterWindow, RunsTheScriptIntoTheLog)
{
    auto db = testdb::Connect();
    // The second command is not SQL, so it fails while the first succeeds.
    TZeph_DBTools_Updater w("Orbanta 4", {"## nr 001", "create table upd_win (x integer)", "## nr 002", "zepsute"},
                            db.get());
    // A fixed clock makes the backup's name the same on every run.
    w.Now = [] { return QDateTime(QDate(2026, 5, 1), QTime(8, 0)); };
    EXPECT_EQ(w.windowTitle(), "Aktualizator bazy danych SQL");
    EXPECT_EQ(w.Label1->text(), "Orbanta 4");
    formstest::Click(&w, "BtnWykonaj");
    EXPECT_FALSE(w.BtnWykonaj->isEnabled());
    // Tag becomes 10 once the script has run, even with a failed command.
    EXPECT_EQ(w.Tag, 10);
    const QStringList log = w.Memo2->toPlainText().split('\n');
    EXPECT_EQ(log.count(">Ok"), 1);
    EXPECT_EQ(log.count(">Nie wykonano"), 1);
    // A checked backup was made before the first command, and named.
    EXPECT_FALSE(w.BackupFile.isEmpty());
    EXPECT_TRUE(QFile::exists(w.BackupFile));
    EXPECT_TRUE(log.contains("Kopia przed aktualizacją (sprawdzona): " + w.BackupFile));
    // The last log line names the failed command by its slot and its number, with the Polish
    // reason.
    EXPECT_TRUE(log.last().startsWith("Polecenie 2 (nr 2) nie wykonane: błąd składni polecenia ("))
        << log.last().toStdString();
    Shoot(&w, QStringLiteral("updater_window"));
}

TEST(UpdaterWindow, ADestructiveScriptIsAskedAboutAndALongOneRefusedWhole)
{
    auto db = testdb::Connect();
    // The table is created first so the script has something to drop.
    testdb::Exec(*db, "create table upd_keep (x integer)");
    const QStringList script{"## nr 001", "drop table upd_keep"};
    {
        TScriptedDialog dialog;
        dialog.answers = {TScriptedDialog::Enter()};  // Enter answers "Nie"
        // The scripted dialog stands in for message boxes and records each call as its kind and
        // text.
        TZeph_DBTools_Updater w("Orbanta", script, db.get(), nullptr, &dialog);
        w.Now = [] { return QDateTime(QDate(2026, 5, 1), QTime(8, 1)); };
        formstest::Click(&w, "BtnWykonaj");
        ASSERT_EQ(dialog.calls.size(), 1);
        EXPECT_TRUE(dialog.calls[0].startsWith("YesNo: Skrypt usuwa dane albo zmienia konta lub prawa:<br>polecenie 1: "
                                               "usuwa tabelę UPD_KEEP"))
            << dialog.calls[0].toStdString();
        // After the refusal, no backup is made, no command runs, Tag stays 0 and the table
        // remains.
        EXPECT_EQ(w.Memo2->toPlainText(), "Nie wykonano żadnego polecenia.");
        EXPECT_TRUE(w.BackupFile.isEmpty());
        EXPECT_EQ(w.Tag, 0);
        EXPECT_TRUE(TFUpdateScript::Is_Table(*db, "UPD_KEEP"));
    }
    {
        TScriptedDialog dialog;
        dialog.answers = {true};
        TZeph_DBTools_Updater w("Orbanta", script, db.get(), nullptr, &dialog);
        w.Now = [] { return QDateTime(QDate(2026, 5, 1), QTime(8, 2)); };
        // Answering yes makes the backup and then runs the drop.
        formstest::Click(&w, "BtnWykonaj");
        EXPECT_TRUE(QFile::exists(w.BackupFile));
        EXPECT_EQ(w.Tag, 10);
        EXPECT_FALSE(TFUpdateScript::Is_Table(*db, "UPD_KEEP"));
    }
    {
        QStringList s;
        // 201 commands exceed the 200 slots, so the script is refused before any backup: once in
        // the log and once in an OK_Stop message.
        for (int i = 0; i < 201; ++i)
            s << "##" << "create table upd_201 (x integer)";
        TScriptedDialog dialog;
        TZeph_DBTools_Updater w("Orbanta", s, db.get(), nullptr, &dialog);
        formstest::Click(&w, "BtnWykonaj");
        EXPECT_TRUE(w.Memo2->toPlainText().startsWith("Skrypt ma 201 poleceń"));
        ASSERT_EQ(dialog.calls.size(), 1);
        EXPECT_TRUE(dialog.calls[0].startsWith("OK_Stop: Skrypt ma 201 poleceń"));
        EXPECT_TRUE(w.BackupFile.isEmpty());
        EXPECT_FALSE(TFUpdateScript::Is_Table(*db, "UPD_201"));
    }
}
