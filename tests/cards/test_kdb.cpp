/*
 * Checks two parts of the data module: TestUEK, which tells whether a workstation has a card, and
 * the error handler, which decides whether an error is raised. The module is wired and opened on
 * the run's database first.
 */
#include "app/polaczenia.h"
#include "cards/kdb.h"
#include "services/config/xdorskplus.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

TEST(DataModule, TestUEKAndTheErrorFilter)
{
    DbFixture f;
    TXDorskPlus x;
    TK_DB dm(x.CFG, x.DBTools, f.fib);
    PolaczModulDanych(x, dm);
    dm.pFIBDatabase1.DBName = testdb::Name();
    dm.pFIBDatabase1.Open();
    const int sr = testdb::Scalar(*f.db, "insert into stanowiska (nazwa) values ('z kartą') returning id").toInt();
    const int empty = testdb::Scalar(*f.db, "insert into stanowiska (nazwa) values ('bez kart') returning id").toInt();
    testdb::Exec(*f.db, "insert into karty (id_sr, rok, mc, dz, zr) values (:s, 2024, 1, 2, 1)", {sr});
    EXPECT_TRUE(dm.TestUEK(sr));
    EXPECT_FALSE(dm.TestUEK(empty));

    bool raise = true;
    // A lost connection stays raised while AutoReconnect is off and is cleared once it is on.
    x.CFG.DB.AutoReconnect = false;
    dm.pFibErrorHandler1FIBErrorEvent(EFibError("lost", TFibErrorKind::LostConnection), raise);
    EXPECT_TRUE(raise);
    x.CFG.DB.AutoReconnect = true;
    dm.pFibErrorHandler1FIBErrorEvent(EFibError("lost", TFibErrorKind::LostConnection), raise);
    EXPECT_FALSE(raise);
    // Reset, since the call before set it to false; other error kinds stay raised.
    raise = true;
    dm.pFibErrorHandler1FIBErrorEvent(EFibError("other", TFibErrorKind::UniqueViolation), raise);
    EXPECT_TRUE(raise);
}

