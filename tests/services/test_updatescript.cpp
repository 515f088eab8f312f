// The structure updater: compiling numbered scripts, running them command
// by command with the log, and the window.
#include "formstest.h"
#include "services/db/updatescript.h"
#include "services/ui/dbupdaterform.h"
#include "support/gallery.h"
#include "support/testdb.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(UpdateScript, FiveLineScriptGivesTwoCommandsAndTwoLogBlocks)
{
    auto db = testdb::Connect();
    TFUpdateScript u;
    u.compile({"## nr 001", "create table upd_five (x integer, opis varchar(20))", "## nr 002", "// wypełnienie",
               "insert into upd_five (x, opis) values (7, 'żółw')"});
    EXPECT_EQ(u.UsedCount(), 2);
    EXPECT_EQ(u.ucommands[1].nr, 1);
    EXPECT_EQ(u.ucommands[2].nr, 2);
    EXPECT_FALSE(u.ucommands[0].use);
    QStringList log;
    EXPECT_TRUE(u.executeupd(*db, log));
    EXPECT_EQ(log, (QStringList{"-------------", "create table upd_five (x integer, opis varchar(20))", ">Ok",
                                "-------------", "insert into upd_five (x, opis) values (7, 'żółw')", ">Ok"}));
    EXPECT_EQ(testdb::Scalar(*db, "select opis from upd_five where x = 7").toString(), QStringLiteral("żółw"));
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
        u.compile({"create table upd_never (x integer)"});
        QStringList log;
        EXPECT_FALSE(u.executeupd(*db, log));
        EXPECT_EQ(log, QStringList{"Skrypt nie zawiera poleceń (linii \"##\")"});
        EXPECT_FALSE(TFUpdateScript::Is_Table(*db, "upd_never"));
    }
    {
        // A failing command does not stop the next one.
        TFUpdateScript u;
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
        // More commands than slots: the rest is said, not silently dropped.
        QStringList s;
        for (int i = 0; i < 203; ++i)
            s << "##" << QStringLiteral("select %1 from rdb$database").arg(i);
        TFUpdateScript u;
        u.compile(s);
        EXPECT_EQ(u.UsedCount(), 200);
        EXPECT_EQ(u.dropped, 3);
        QStringList log;
        EXPECT_FALSE(u.executeupd(*db, log));
        EXPECT_EQ(log.count(">Ok"), 200);
        EXPECT_TRUE(log.last().contains("3 nie wykonano"));
    }
}

TEST(UpdaterWindow, RunsTheScriptIntoTheLog)
{
    auto db = testdb::Connect();
    TZeph_DBTools_Updater w("Orbanta 4", {"## nr 001", "create table upd_win (x integer)", "## nr 002", "zepsute"},
                            db.get());
    EXPECT_EQ(w.windowTitle(), "Aktualizator bazy danych SQL");
    EXPECT_EQ(w.Label1->text(), "Orbanta 4");
    formstest::Click(&w, "BtnWykonaj");
    EXPECT_FALSE(w.BtnWykonaj->isEnabled());
    EXPECT_EQ(w.Tag, 10);
    const QStringList log = w.Memo2->toPlainText().split('\n');
    EXPECT_EQ(log.count(">Ok"), 1);
    EXPECT_EQ(log.count(">Nie wykonano"), 1);
    Shoot(&w, QStringLiteral("updater_window"));
}
