/*
 * Stores and reads JPEG photos in table fotografie. Every store path ends in InsUpdFromBytes,
 * which checks the format and size, then updates or inserts in one unit of work and returns the
 * row id. Readers go through LoadBytes, and LoadImage decodes its result. Database errors are
 * traced and turned into an empty result or 0, and messages for the user go through the optional
 * dialog D.
 */
#include "services/photo/zephfoto.h"

#include "services/db/fibdb.h"
#include "services/dialogs/zephdialog.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

QString ZephFotoNiepoprawne(const QByteArray &jpeg, qint64 limit)
{
    // The format is checked first, so data that is neither a JPEG nor small enough is reported
    // only as not a JPEG.
    if (!TZeph_FOTOID::IsJpeg(jpeg))
        return QStringLiteral("plik nie jest zdjęciem w formacie JPEG");
    // Only sizes strictly above the limit are refused, so exactly 3000000 bytes passes by default.
    return jpeg.size() > limit ? ZephFotoZaDuze(jpeg.size(), limit) : QString();
}

QString ZephFotoZaDuze(qint64 size, qint64 limit)
{
    const auto mb = [](qint64 b, char f, int prec) {
        // The decimal point becomes a comma. With 'f' and 1, 4200000 gives "4,2"; with 'g' and 3,
        // trailing zeros are dropped, so 3000000 gives "3".
        return QString::number(double(b) / 1000000.0, f, prec).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    return QStringLiteral("zdjęcie ma %1 MB, a najwięcej można zapisać %2 MB").arg(mb(size, 'f', 1), mb(limit, 'g', 3));
}

bool TZeph_FOTOID::IsJpeg(const QByteArray &bytes)
{
    // A quick check of the first three bytes rejects most non-JPEG data before the full decode
    // below.
    if (bytes.size() < 4 || quint8(bytes[0]) != 0xFF || quint8(bytes[1]) != 0xD8 || quint8(bytes[2]) != 0xFF)
        return false;
    QImage img;
    return img.loadFromData(bytes, "JPEG") && !img.isNull();
}

int TZeph_FOTOID::InsUpdFromFile(const QString &fn, int id)
{
    QFile f(fn);
    if (!f.open(QIODevice::ReadOnly)) {
        if (D)
            D->OK_Stop(QStringLiteral("Plik nie jest zdjęciem w formacie jpg !"));
        return 0;
    }
    // Only the file name, without its folder, is stored as the original name.
    return InsUpdFromMS(f, id, QFileInfo(fn).fileName());
}

int TZeph_FOTOID::InsUpdFromMS(QIODevice &stream, int id, const QString &orgFileName)
{
    return InsUpdFromBytes(stream.readAll(), id, orgFileName);
}

int TZeph_FOTOID::InsUpdFromBytes(const QByteArray &bytes, int id, const QString &orgFileName)
{
    if (!IsJpeg(bytes)) {
        if (D)
            D->OK_Stop(QStringLiteral("Plik nie jest zdjęciem w formacie jpg !"));
        return 0;
    }
    // The test is size >= limit, so a photo of exactly LimitBytes() bytes is refused here. With
    // maxsize 0 the limit is 3000000 bytes and the message says 3.
    if (bytes.size() >= LimitBytes()) {
        if (D)
            D->OK_Info(QStringLiteral("Rozmiar zdjęcia przekracza ") + QString::number(maxsize > 0 ? maxsize : 3)
                       + QStringLiteral("Mb ! "));
        return 0;
    }
    // With no connected database the call returns 0 without a message, after the format and size
    // checks.
    if (!DB || !DB->Connected())
        return 0;
    try {
        TFibUnitOfWork uow(*DB);
        TFibQuery q(uow);
        if (id != 0) {
            q.SQL = QStringList{QStringLiteral("update FOTOGRAFIE set FOTO =:FOTO, orgfilename=:orgfilename,rozmiar=:rozmiar "),
                                QStringLiteral("Where id=:idd  ")};
            q.SetParam(QStringLiteral("idd"), id);
        } else {
            q.SQL = QStringList{QStringLiteral("Insert into fotografie ( FOTO, orgfilename,rozmiar)"),
                                QStringLiteral("values (:FOTO, :orgfilename,:rozmiar) returning id")};
        }
        q.SetParam(QStringLiteral("FOTO"), bytes);
        q.SetParam(QStringLiteral("orgfilename"), orgFileName);
        q.SetParam(QStringLiteral("rozmiar"), int(bytes.size()));
        q.ExecQuery();
        int result = id;
        // After an insert, the new id comes from the RETURNING column. An update that matched no
        // row yields 0.
        if (id == 0)
            result = q.Fields(0).toInt();
        else if (q.RowsAffected() == 0)
            result = 0;  // no such picture: nothing was stored
        q.Close();
        // The commit comes after the query is closed, and only then is the id returned.
        uow.Commit();
        return result;
    } catch (const EFibError &e) {
        // A database error is traced under the name InsUpdFromMS and the call returns 0.
        FibTrace(QStringLiteral("InsUpdFromMS"), e);
        return 0;
    }
}

QByteArray TZeph_FOTOID::LoadBytes(int id) const
{
    if (!DB || !DB->Connected())
        return QByteArray();
    TFibTransaction tr(DB, TFibTrKind::Read);
    TFibQuery q(DB, &tr);
    try {
        q.SQL = QStringList{QStringLiteral("select FOTO as xfoto from FOTOGRAFIE "), QStringLiteral("Where id=:id ")};
        q.SetParam(QStringLiteral("id"), id);
        q.ExecQuery();
        // When there is no row, the bytes are empty, which callers treat as no picture.
        const QByteArray b = q.Eof() ? QByteArray() : q.AsBytes(QStringLiteral("xfoto"));
        q.Close();
        // The transaction only reads, so it is rolled back rather than committed, on success and
        // on failure alike.
        tr.Rollback();
        return b;
    } catch (const EFibError &e) {
        q.Close();
        tr.Rollback();
        FibTrace(QStringLiteral("IMGView"), e);
        return QByteArray();
    }
}

QImage TZeph_FOTOID::LoadImage(int id) const
{
    QImage img;
    const QByteArray b = LoadBytes(id);
    // Empty bytes leave the image null, and so does a failed decode.
    if (!b.isEmpty())
        img.loadFromData(b, "JPEG");
    return img;
}

QString TZeph_FOTOID::OrgFileName(int id) const
{
    if (!DB || !DB->Connected())
        return QString();
    QString name;
    try {
        FibInTransaction(DB, false, [&](TFibQuery &q) {
            q.SQL = QStringList{QStringLiteral("select orgfilename from fotografie where id = :id")};
            q.SetParam(QStringLiteral("id"), id);
            q.ExecQuery();
            if (!q.Eof())
                name = q.Fields(0).toString();
        });
    } catch (const EFibError &e) {
        // A failure is traced and leaves the name empty, the same result as a missing row.
        FibTrace(QStringLiteral("OrgFileName"), e);
    }
    return name;
}
