#pragma once
// How the program joins its data module to the framework object at start:
// the login state becomes the framework's USR, and the data module and the
// login state get the messages and pickers, the log and the debug window
// they use. Only pointers are set, so anything that builds a data module
// (the program, a test, a benchmark) wires it the same way, after the
// dialog facade, the log and the debug window are installed.
#include "cards/kdb.h"
#include "services/config/xdorskplus.h"

// The login state's messages, pickers, log and debug window.
inline void PolaczLogowanie(TXDorskPlus &X, TZeph_Usr &usr)
{
    usr.Komunikaty = X.D;
    usr.Wybory = X.D;
    usr.Log = X.LOG;
    usr.Debug = X.KDebug;
}

inline void PolaczModulDanych(TXDorskPlus &X, TK_DB &dm)
{
    X.USR = &dm.Usr;
    dm.Komunikaty = X.D;
    dm.Wybory = X.D;
    PolaczLogowanie(X, dm.Usr);
}

// The program's end: the framework object no longer names the login state.
inline void RozlaczModulDanych(TXDorskPlus &X, TK_DB &dm)
{
    if (X.USR == &dm.Usr)
        X.USR = nullptr;
}
