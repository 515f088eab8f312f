/*
 * Opens the database named in the arguments and brings its structure up to the program's version
 * before handing it out. CliPassword takes --password, then ISC_PASSWORD, then one prompt without
 * echo. CliOpenDatabase uses the same user and password for the connection and for the service
 * login that BringStructureUp needs. A failure is written to standard error and null is returned.
 */
#include "app/cli/clidatabase.h"

#include "services/db/dbcreate.h"
#include "services/db/fibservice.h"
#include "services/db/structure.h"

#include <QProcessEnvironment>

#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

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
    // The user defaults to SYSDBA here and in the service login below, so both use one account.
    db->DBParams = QStringList{QStringLiteral("user_name=") + a.value(QStringLiteral("user"), QStringLiteral("SYSDBA")),
                               QStringLiteral("password=") + password, QStringLiteral("lc_ctype=WIN1250")};
    try {
        // A failure is put through CliDatabaseError, so a local file held by another process gets
        // the plain explanation.
        db->Open();
    } catch (const EFibError &e) {
        CliErr(QStringLiteral("Nie można otworzyć bazy danych %1: %2\n").arg(name, CliDatabaseError(e)));
        return nullptr;
    }
    // As the program does at connection: an older structure is brought up
    // (after a checked backup), a newer one refused.
    TFibServiceLogin login;
    login.user = a.value(QStringLiteral("user"), QStringLiteral("SYSDBA"));
    login.password = password;
    const TStructureCheck r = BringStructureUp(*db, login);
    // Newer and Failed end with null. Upgraded is only reported, and the database is still
    // returned.
    if (r.kind == TStructureCheck::Newer || r.kind == TStructureCheck::Failed) {
        CliErr(QStringLiteral("Baza danych %1: %2\n").arg(name, r.error));
        return nullptr;
    }
    if (r.kind == TStructureCheck::Upgraded)
        CliErr(QStringLiteral("Struktura bazy danych zaktualizowana z wersji %1 do %2 (kopia sprzed aktualizacji: %3)\n")
                   .arg(r.from)
                   .arg(r.to)
                   .arg(r.backupFile));
    return db;
}

QString CliPassword(const CliArgs &a)
{
    QString password = a.value(QStringLiteral("password"));
    if (password.isEmpty())
        password = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ISC_PASSWORD"));
    // A server's password typed at a prompt is in no process list and no
    // shell history; the embedded engine needs none.
    const QString name = a.value(QStringLiteral("database"));
    // The prompt is shown only when nothing else gave a password, the database is on a server and
    // standard input is a terminal. Otherwise the result may be empty.
    if (password.isEmpty() && !name.isEmpty() && !IsLocalDatabaseName(name) && ::isatty(0)) {
        // Static, so the process asks at most once: a later call, such as the backup's service
        // login after the database was opened, reuses the typed text.
        static QString typed;
        static bool asked = false;
        if (!asked) {
            asked = true;
            typed = CliPromptPassword(QStringLiteral("Hasło użytkownika %1 serwera %2: ")
                                          .arg(a.value(QStringLiteral("user"), QStringLiteral("SYSDBA")),
                                               DatabaseServerOf(name)));
        }
        password = typed;
    }
    return password;
}

QString CliPromptPassword(const QString &prompt)
{
    CliErr(prompt);
    termios before{};
    // tcgetattr fails when input is not a terminal; the line is then read with echo left as it is.
    const bool tty = ::tcgetattr(0, &before) == 0;
    if (tty) {
        termios quiet = before;
        quiet.c_lflag &= tcflag_t(~ECHO);
        ::tcsetattr(0, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    // Echo is restored before returning. TCSAFLUSH also drops input not yet read.
    if (tty)
        ::tcsetattr(0, TCSAFLUSH, &before);
    // Moves to a new line, because the Enter key was not echoed.
    CliErr(QStringLiteral("\n"));
    // At end of input the line is empty, and so is the password.
    return QString::fromLocal8Bit(line.c_str());
}

QString CliDatabaseError(const EFibError &e)
{
    // Only the in-use case gets the fixed text; every other error goes through ForUser.
    if (!e.DatabaseInUse())
        return e.ForUser();
    return QStringLiteral("plik bazy ma otwarty inny program na tym komputerze (Orbanta albo inne polecenie "
                          "orbanta-cli); plik lokalny otwiera naraz tylko jeden program. Zamknij go i spróbuj "
                          "ponownie.");
}
