// The desktop program.
#include "app/ui/formmain.h"
#include "app/ui/orbanta.h"
#include "services/config/xdorskplus.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/qtdialog.h"
#include "users/ui/keychainstore.h"

#include <QApplication>
#include <QTimer>

#include <ibase.h>

namespace {

// The database client catches SIGINT and SIGTERM and then shuts its
// connections down, leaving the program running without them. The program
// ends the usual way instead and closes its connections itself.
int onDatabaseShutdown(const int reason, const int mask, void *)
{
    if (reason != fb_shutrsn_signal || !(mask & fb_shut_confirmation))
        return 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            // An open question (the password at start, say) must not keep the
            // program waiting: later dialogs answer as cancelled.
            zephforms::SetClosing();
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    return 1;  // refuse the client's own shutdown
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbanta"));
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, onDatabaseShutdown, fb_shut_confirmation, nullptr);
    TXDorskPlus &X = XDP();
    X.SetDialog(std::make_unique<TQtDialog>());

    TKeychainPasswordStore rememberedPassword;
    TOrbanta program(X);
    program.Create(&rememberedPassword);
    QApplication::setApplicationDisplayName(X.CFG.A.Title);

    // A database that cannot be reached ends the program with 1.
    int exitCode = 0;
    X.DBTools.Terminate = [&exitCode] {
        exitCode = 1;
        QCoreApplication::exit(exitCode);
    };
    TForm_main *form = program.Form.get();
    QObject::connect(form, &TForm_main::closed, &app, [&exitCode] { QCoreApplication::exit(exitCode); });
    form->show();
    // The first activation connects; some window systems never activate a
    // window that was not clicked, so the sequence is also queued here.
    QTimer::singleShot(0, form, &TForm_main::FormActivate);
    return app.exec();
}
