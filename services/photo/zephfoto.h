#pragma once
// The photo store: JPEG pictures in table fotografie of the picture
// database, stored from a file or from bytes, read back for a thumbnail or
// the viewer.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <QList>

class QIODevice;
class TFibDatabase;
class TZeph_Dialog;

// A photo as a form holds it before it is stored: the file name it came
// from and its JPEG bytes.
struct TZephZdjecie {
    QString nazwa;
    QByteArray jpeg;
};

// The largest photo a note or a workstation takes (the store's default limit).
inline constexpr qint64 kZephFotoMaxBytes = 3000000;

// Why `jpeg` is no photo to keep, in Polish (empty when it is one): not a
// JPEG, or above `limit` bytes.
QString ZephFotoNiepoprawne(const QByteArray &jpeg, qint64 limit = kZephFotoMaxBytes);
// The reason for a photo of `size` bytes above `limit`.
QString ZephFotoZaDuze(qint64 size, qint64 limit = kZephFotoMaxBytes);

class TZeph_FOTOID {
public:
    TZeph_FOTOID(TFibDatabase *fotoDb, TZeph_Dialog *dialog) : DB(fotoDb), D(dialog) {}

    TFibDatabase *DB;
    TZeph_Dialog *D;
    int maxsize = 0;    // limit in millions of bytes; 0 means 3
    int time_load = 0;  // not used

    qint64 LimitBytes() const { return qint64(maxsize > 0 ? maxsize : 3) * 1000000; }
    static bool IsJpeg(const QByteArray &bytes);

    // Stores the file under its file name; the stored id, or 0.
    int InsUpdFromFile(const QString &fn, int id);
    // Stores the JPEG read from `stream`: updates row `id` when it is not 0
    // (0 when there is no such row), inserts otherwise. The row's id (the
    // insert's own, from RETURNING), or 0 after a message or a failure.
    int InsUpdFromMS(QIODevice &stream, int id, const QString &orgFileName);
    int InsUpdFromBytes(const QByteArray &bytes, int id, const QString &orgFileName);

    // The stored bytes of row `id` (empty when none or on failure).
    QByteArray LoadBytes(int id) const;
    // The picture of row `id` (null when none).
    QImage LoadImage(int id) const;
    QString OrgFileName(int id) const;
};
