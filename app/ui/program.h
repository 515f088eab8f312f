#pragma once
// The program as the main routine brings it up: the framework services, the
// entry-point object, the data module, the controller and the main window,
// created in this order; the debug window when the program runs with
// "_debug.ini". The connection sequence runs when the main window is first
// activated.
#include "services/config/zephdebug.h"

#include <memory>

class TForm_main;
class TK_DB;
class TK_Factory;
class TmyFibDataBase;
class TMT;
class TRememberedPasswordStore;
class TXDorskPlus;
class TZeph_KDEBUG_FORM;
class TZeph_Log;

class TOrbanta {
public:
    explicit TOrbanta(TXDorskPlus &x);
    ~TOrbanta();
    TOrbanta(const TOrbanta &) = delete;
    TOrbanta &operator=(const TOrbanta &) = delete;

    TXDorskPlus &X;
    TXZephDebug Debug;
    // The statement routines of the program's data module.
    std::unique_ptr<TmyFibDataBase> Fib;
    std::unique_ptr<TK_Factory> Factory;
    std::unique_ptr<TK_DB> DM;
    std::unique_ptr<TMT> Controller;
    std::unique_ptr<TForm_main> Form;
    std::unique_ptr<TZeph_KDEBUG_FORM> DebugForm;
    std::unique_ptr<TZeph_Log> Log;

    // Everything up to the main window (not shown yet). `store` keeps the
    // remembered password of the automatic login (not owned).
    void Create(TRememberedPasswordStore *store);
    // Shows the main window, and the debug window in front of it.
    void Show();

    // A database error the program went on without: into the debug window
    // and the application log (log1), with who was logged in.
    void TraceDatabaseError(const QString &text);

private:
    void installForms();
};
