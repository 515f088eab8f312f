#include "cards/kdb.h"
#include "services/config/xdorskplus.h"
#include "services/ui/qtdialog.h"
#include "users/ui/keychainstore.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbanta"));
    TXDorskPlus &X = XDP();
    X.SetDialog(std::make_unique<TQtDialog>());

    TKeychainPasswordStore rememberedPassword;
    TK_DB dm(X);
    SetK_DB(&dm);
    dm.Usr.SetPasswordStore(&rememberedPassword);
    dm.DataModuleCreate();
    QApplication::setApplicationDisplayName(X.CFG.A.Title);

    QString error;
    if (!dm.EnsureLocalDatabase(&error)) {
        X.D->DBError(QStringLiteral("Brak połączenia z bazą danych"),
                     X.DBTools.NetworkDatabaseName(TK_DB::MainDatabaseFileName()), error, X.CFG.A.SerwerIniFileName);
        return 1;
    }

    QMainWindow w;
    w.setObjectName(QStringLiteral("Form_main"));
    w.setWindowTitle(X.CFG.S.AppName);
    auto *label = new QLabel(QStringLiteral("Łączenie z bazą danych"), &w);
    label->setObjectName(QStringLiteral("Label6"));
    label->setAlignment(Qt::AlignCenter);
    w.setCentralWidget(label);
    w.resize(640, 360);
    w.show();

    QTimer::singleShot(0, &w, [&] {
        if (!X.DBTools.DB_Link(&dm.pFIBDatabase1, TK_DB::MainDatabaseFileName(), QString())) {
            w.close();
            return;
        }
        label->setText(QStringLiteral("Połączono z bazą danych<br><b>%1</b>").arg(dm.pFIBDatabase1.DBName.toHtmlEscaped()));
    });
    return app.exec();
}
