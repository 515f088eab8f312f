#include "app/cli/clidatabase.h"

#include <QProcessEnvironment>

std::unique_ptr<TFibDatabase> CliOpenDatabase(const CliArgs &a)
{
    const QString name = a.value(QStringLiteral("database"));
    if (name.isEmpty()) {
        CliErr(QStringLiteral("Podaj bazę danych: --database NAZWA\n"));
        return nullptr;
    }
    const QString password = CliPassword(a);
    auto db = std::make_unique<TFibDatabase>(QStringLiteral("cli"));
    db->DBName = name;
    db->DBParams = QStringList{QStringLiteral("user_name=") + a.value(QStringLiteral("user"), QStringLiteral("SYSDBA")),
                               QStringLiteral("password=") + password, QStringLiteral("lc_ctype=WIN1250")};
    try {
        db->Open();
    } catch (const EFibError &e) {
        CliErr(QStringLiteral("Nie można otworzyć bazy danych %1: %2\n").arg(name, CliDatabaseError(e)));
        return nullptr;
    }
    return db;
}

QString CliPassword(const CliArgs &a)
{
    QString password = a.value(QStringLiteral("password"));
    if (password.isEmpty())
        password = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ISC_PASSWORD"));
    return password;
}

QString CliDatabaseError(const EFibError &e)
{
    if (!e.DatabaseInUse())
        return e.ForUser();
    return QStringLiteral("plik bazy ma otwarty inny program na tym komputerze (Orbanta albo inne polecenie "
                          "orbanta-cli); plik lokalny otwiera naraz tylko jeden program. Zamknij go i spróbuj "
                          "ponownie.");
}
