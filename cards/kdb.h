#pragma once
// The data module: owner of the program's database components, and the
// place where the program tells the framework who it is.
#include "services/db/fibdb.h"

#include <QString>

class TXDorskPlus;

class TK_DB {
public:
    explicit TK_DB(TXDorskPlus &x);
    ~TK_DB();

    TXDorskPlus &X;

    // Components, in declaration order.
    TFibDatabase pFIBDatabase1{QStringLiteral("pFIBDatabase1")};
    TFibTransaction pFIBTransaction1{&pFIBDatabase1};
    TFibQuery pFIBQueryP1{&pFIBDatabase1, &pFIBTransaction1};
    TFibDatabase pFIBDatabaseFOTO{QStringLiteral("pFIBDatabaseFOTO")};
    TFibTransaction pFIBTransactionFOTO{&pFIBDatabaseFOTO};
    TFibQuery pFIBQueryFOTO{&pFIBDatabaseFOTO, &pFIBTransactionFOTO};
    TFibDatabase pFIBDatabaseFILE{QStringLiteral("pFIBDatabaseFILE")};
    TFibTransaction pFIBTransactionFILE{&pFIBDatabaseFILE};
    TFibQuery pFIBQueryFILE{&pFIBDatabaseFILE, &pFIBTransactionFILE};

    // The program's name, structure version and the rest of its set-up, then
    // the framework's start (folders, settings files, server path).
    void DataModuleCreate();

    // At least one card refers to the workstation.
    bool TestUEK(int ids);

    // Error filter of the main database: with AutoReconnect on, a lost
    // connection is swallowed; every other error is raised.
    void pFibErrorHandler1FIBErrorEvent(const EFibError &e, bool &raise);

    // The program's constants.
    static constexpr int kStructureVersion = 4;
    static QString MainDatabaseFileName() { return QStringLiteral("ORBANTA_DB.FDB"); }
};

// The program's data module (created by the start-up).
TK_DB *K_DB();
void SetK_DB(TK_DB *db);
