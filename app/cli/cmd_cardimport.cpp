#include "app/cli/cli.h"
#include "app/cli/clidatabase.h"

#include "cards/cardrights.h"
#include "cards/kartaimport.h"
#include "users/useraccounts.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <climits>

namespace {

int cardImport(const CliArgs &a)
{
    const QString file = a.value(QStringLiteral("file"));
    if (file.isEmpty()) {
        CliErr(QStringLiteral("Podaj plik: --file PLIK.csv\n"));
        return kCliUsage;
    }
    const int user = int(a.number(QStringLiteral("user"), 0));  // checked before the command runs
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        CliErr(QStringLiteral("Nie można odczytać pliku %1: %2\n").arg(file, CliReadError(file, f.errorString())));
        return 1;
    }
    // The import reads the file twice: a pipe (--file /dev/stdin) is kept in
    // a temporary file for that, not in memory.
    QTemporaryFile copy;
    QIODevice *in = &f;
    if (f.isSequential()) {
        if (!copy.open()) {
            CliErr(QStringLiteral("Nie można utworzyć pliku tymczasowego: %1\n").arg(copy.errorString()));
            return 1;
        }
        in = &copy;
    }
    {
        // Checked in pieces: the file may be far larger than memory.
        QStringDecoder utf8(QStringDecoder::Utf8);
        for (QByteArray chunk = f.read(TImportLinie::kKawalek); !chunk.isEmpty() && !utf8.hasError();
             chunk = f.read(TImportLinie::kKawalek)) {
            const QString text = utf8.decode(chunk);  // the decoding finds the error
            Q_UNUSED(text);
            if (in == &copy && copy.write(chunk) != chunk.size()) {
                CliErr(QStringLiteral("Nie można zapisać pliku tymczasowego: %1\n").arg(copy.errorString()));
                return 1;
            }
        }
        if (utf8.hasError()) {
            CliErr(QStringLiteral("Plik %1 nie jest zapisany w UTF-8\n").arg(file));
            return 1;
        }
    }
    // Here --user names the account the cards are written for; the database
    // login is the default one (ISC_USER when it is set).
    CliArgs login = a;
    login.options.removeIf([](const QPair<QString, QString> &o) { return o.first == QLatin1String("user"); });
    const QString iscUser = qEnvironmentVariable("ISC_USER");
    if (!iscUser.isEmpty())
        login.options.append({QStringLiteral("user"), iscUser});
    const auto db = CliOpenDatabase(login);
    if (!db)
        return 1;
    // The cards are signed with this account ("Kartę dodał"): it must be one
    // of the plant's, active, and allowed to add cards as the program allows
    // it (0 signs them with nobody, as before accounts existed).
    TImportOpcje opcje;
    if (user != 0) {
        TUserAccount acc;
        try {
            acc = TUserAccounts(db.get()).Load(user);
        } catch (const EFibError &e) {
            CliErr(e.Message + QLatin1Char('\n'));
            return 1;
        }
        const QString who = QStringLiteral("%1 (%2 %3)").arg(user).arg(acc.nazwisko.trimmed(), acc.imie.trimmed());
        QString refusal;
        if (acc.id == 0)
            refusal = QStringLiteral("Nie ma konta o numerze %1 (--user)").arg(user);
        else if (acc.status != 0)
            refusal = QStringLiteral("Konto %1 jest zablokowane (--user)").arg(who);
        else if (!CardRights::MayAddCards(acc))
            refusal = QStringLiteral("Konto %1 nie ma prawa „dodawanie kart kontrolnych” (--user)").arg(who);
        if (!refusal.isEmpty()) {
            CliErr(refusal + QStringLiteral("; nie zapisano żadnej karty.\n"));
            return 1;
        }
        if (CardRights::OneDayOnly(acc)) {
            const QDate today = QDate::currentDate();
            opcje.datyOd = today.addDays(-1);
            opcje.datyDo = today.addDays(1);
            opcje.datyPowod = QStringLiteral("prawem konta %1: „dodawanie kart kontrolnych tylko +/- 1 dzień”").arg(who);
        }
    }
    opcje.onWait = [](const TImportBlad &b) { CliErr(QStringLiteral("wiersz %1: %2\n").arg(b.linia).arg(b.tekst)); };
    // Each bad row is said as it is found: a file of bad rows is not held in memory.
    const TImportWynik r = ImportKart(
        *db, *in, user,
        [](const TImportBlad &b) {
            CliErr(b.linia > 0 ? QStringLiteral("wiersz %1: %2\n").arg(b.linia).arg(b.tekst) : b.tekst + QLatin1Char('\n'));
        },
        opcje);
    if (r.bledow > 0) {
        CliErr(QStringLiteral("Nie zapisano żadnej karty.\n"));
        return 1;
    }
    // {"id":[…],"karty":N}, written in pieces.
    QString out = QStringLiteral("{\"id\":[");
    for (qsizetype i = 0; i < r.ids.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QString::number(r.ids[i]);
        if (out.size() > 64 * 1024) {
            CliOut(out);
            out.clear();
        }
    }
    CliOut(out + QStringLiteral("],\"karty\":%1}\n").arg(r.ids.size()));
    return 0;
}

CliCommand reg("card-import",
               "card-import --database NAZWA --file PLIK.csv [--user ID]   karty z pliku CSV (UTF-8, ; lub ,): "
               "wszystkie albo żadna",
               cardImport,
               // Here --user is the account the cards are written for (a number).
               CliSpec()
                   .Values({QStringLiteral("database"), QStringLiteral("password"), QStringLiteral("file")})
                   .Required({QStringLiteral("database")})
                   .Number(QStringLiteral("user"), 0, INT_MAX));

}  // namespace
