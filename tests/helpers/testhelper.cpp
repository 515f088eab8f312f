// A helper program of the tests, never installed:
//
//   orbanta-testhelper security-db FILE PASSWORD
//     makes the security database of a test's own Firebird server with the
//     account SYSDBA (run with FIREBIRD naming that server's configuration
//     folder, whose firebird.conf names FILE as its security database);
//   orbanta-testhelper write-cards --database NAME --password P --station ID
//                                  --user ID --file FILE
//     stores one new card per line of FILE ("rok;mc;dz;zr;t1;t2;t3;iw;status")
//     as the card value editor stores a new card: one unit of work each,
//     through the program's storing function. It connects, reads the
//     workstation, prints "ready" and waits for a line on its input before it
//     starts, so that several writers start together. Then one line per card:
//     "N<TAB>stored<TAB>ID", "N<TAB>refused<TAB>MESSAGE" (the dating was
//     taken: the editor's message), or "N<TAB>error<TAB>KIND<TAB>MESSAGE".
//   orbanta-testhelper file-dates DIR
//     prepares Qt's dates as the program does at start and prints
//     "NAME<TAB>DATE" for each file of DIR as the file dialog's list shows it.
#include "cards/kartawartosci.h"
#include "cards/tkk.h"
#include "services/db/dbcreate.h"
#include "services/db/fibdb.h"
#include "services/ui/qtpolish.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void out(const QString &line)
{
    const QByteArray b = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

int fail(const QString &why)
{
    std::fprintf(stderr, "%s\n", why.toUtf8().constData());
    return 1;
}

int securityDb(const QStringList &args)
{
    if (args.size() != 2)
        return fail(QStringLiteral("security-db FILE PASSWORD"));
    // DDL takes no parameters: only a password of letters and digits is put into the statement.
    if (!QRegularExpression(QStringLiteral("^[A-Za-z0-9]{8,32}$")).match(args[1]).hasMatch())
        return fail(QStringLiteral("the password must be 8 to 32 letters and digits"));
    const TDbCreateResult r = CreateFirebirdDatabase(
        args[0], QStringLiteral("SYSDBA"), QString(),
        QStringLiteral("create user SYSDBA password '%1' using plugin Srp;").arg(args[1]));
    return r.ok ? 0 : fail(r.error);
}

QString option(const QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(QStringLiteral("--") + name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

int writeCards(const QStringList &args)
{
    const QString fileName = option(args, QStringLiteral("file"));
    const int station = option(args, QStringLiteral("station")).toInt();
    const int user = option(args, QStringLiteral("user")).toInt();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(fileName));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    TFibDatabase db(QStringLiteral("writer"));
    db.DBName = option(args, QStringLiteral("database"));
    db.DBParams = QStringList{QStringLiteral("user_name=SYSDBA"),
                              QStringLiteral("password=") + option(args, QStringLiteral("password")),
                              QStringLiteral("lc_ctype=WIN1250")};
    TKK kk;
    try {
        db.Open();
        TFibTransaction tr(&db, TFibTrKind::Read);
        kk.LoadFromDB(station, tr);
    } catch (const EFibError &e) {
        return fail(e.Message);
    }
    out(QStringLiteral("ready"));
    std::string go;
    std::getline(std::cin, go);

    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QStringList f = lines[n].split(QLatin1Char(';'));
        if (f.size() != 9)
            return fail(QStringLiteral("line %1: 9 fields expected").arg(n + 1));
        kk.DT.rok = std::uint16_t(f[0].toInt());
        kk.DT.miesiac = std::uint16_t(f[1].toInt());
        kk.DT.dzien = std::uint16_t(f[2].toInt());
        kk.DT.zmiana = std::uint16_t(f[3].toInt());
        TKartaWartosci w;
        w.id_u = user;
        w.minutyPostojow[1] = f[4].toInt();
        w.minutyPostojow[2] = f[5].toInt();
        w.minutyPostojow[3] = f[6].toInt();
        w.iw = f[7].toInt();
        w.status = f[8].toInt();
        const QString no = QString::number(n + 1) + QLatin1Char('\t');
        try {
            TFibUnitOfWork uow(db);
            const int id = kartawartosci::ZapiszNowa(uow, kk, w, user);
            uow.Commit();
            out(no + QStringLiteral("stored\t") + QString::number(id));
        } catch (const EFibError &e) {
            if (e.Kind == TFibErrorKind::UniqueViolation)
                out(no + QStringLiteral("refused\t")
                    + kartawartosci::DatowanieZajeteText(
                        kartawartosci::DatowanieText(kk.DT.rok, kk.DT.miesiac, kk.DT.dzien, kk.DT.zmiana)));
            else
                out(no + QStringLiteral("error\t") + QString::number(int(e.Kind)) + QLatin1Char('\t')
                    + QString(e.Message).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
    }
    db.Close();
    return 0;
}

int fileDates(int argc, char **argv)
{
    UsePolishSystemDates();
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    QFileSystemModel model;
    QEventLoop loop;
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, &loop, [&](const QString &path) {
        if (path == model.rootPath())
            loop.quit();
    });
    const QModelIndex root = model.setRootPath(dir);
    loop.exec();
    for (int r = 0; r < model.rowCount(root); ++r)
        out(model.index(r, 0, root).data().toString() + QLatin1Char('\t') + model.index(r, 3, root).data().toString());
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // Before any application object, as the program does it.
    if (argc == 3 && std::strcmp(argv[1], "file-dates") == 0)
        return fileDates(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    int code;
    if (args.value(0) == QLatin1String("security-db"))
        code = securityDb(args.mid(1));
    else if (args.value(0) == QLatin1String("write-cards"))
        code = writeCards(args.mid(1));
    else
        return fail(QStringLiteral("orbanta-testhelper security-db FILE PASSWORD | write-cards …"));
    FibEndProcess();
    return code;
}
