// The desktop program.
#include "app/ui/formmain.h"
#include "app/ui/orbanta.h"
#include "services/config/xdorskplus.h"
#include "services/ui/qtdialog.h"
#include "users/ui/keychainstore.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbanta"));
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
