// The photo store: format and size refusals, the key of an inserted
// picture, updates, thumbnails and the viewer.
#include "services/db/dbcreate.h"
#include "services/dialogs/zephdialog.h"
#include "services/photo/ui/fotoview.h"
#include "services/photo/zephfoto.h"
#include "support/gallery.h"
#include "support/testdb.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Encodes a 160×120 image with a yellow rectangle in the given format; the background colour lets
// two pictures of the same size differ in their bytes.
QByteArray picture(const char *format, QColor c = QColor(30, 120, 200))
{
    QImage img(160, 120, QImage::Format_RGB32);
    img.fill(c);
    QPainter p(&img);
    p.fillRect(20, 20, 60, 40, Qt::yellow);
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return b;
}

// Each instance creates a new database file from FotoSchemaScript, numbered by a static counter so
// tests in one run never share a file; the store reports through the scripted dialog, whose calls
// list records each message.
struct FotoDb {
    std::unique_ptr<TFibDatabase> db;
    TScriptedDialog dialog;
    std::unique_ptr<TZeph_FOTOID> store;
    FotoDb()
    {
        static int n = 0;
        const QString name = testdb::TempDir() + QStringLiteral("/fotobase%1.fdb").arg(++n);
        const TDbCreateResult r = CreateFirebirdDatabase(name, "SYSDBA", QString(), FotoSchemaScript());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        db = std::make_unique<TFibDatabase>();
        db->DBName = name;
        // Connects as SYSDBA with the WIN1250 character set.
        db->DBParams = QStringList{"user_name=SYSDBA", "lc_ctype=WIN1250"};
        db->Open();
        store = std::make_unique<TZeph_FOTOID>(db.get(), &dialog);
    }
};

}  // namespace

TEST(FotoStore, RefusesOtherFormatsAndPicturesAtTheLimit)
{
    FotoDb f;
    // With maxsize 0 the store falls back to a 3000000-byte limit.
    EXPECT_EQ(f.store->LimitBytes(), 3000000);  // maxsize 0
    EXPECT_EQ(f.store->InsUpdFromBytes(picture("PNG"), 0, "a.png"), 0);
    // JPEG start bytes alone are not enough: this is refused with the same stop message as the
    // PNG, and both calls return 0.
    EXPECT_EQ(f.store->InsUpdFromBytes(QByteArray("\xFF\xD8\xFF not a picture"), 0, "b.jpg"), 0);
    ASSERT_EQ(f.dialog.calls.size(), 2);
    EXPECT_EQ(f.dialog.calls[0], "OK_Stop: Plik nie jest zdjęciem w formacie jpg !");
    EXPECT_EQ(f.dialog.calls[1], f.dialog.calls[0]);
    f.dialog.calls.clear();

    // maxsize 1 gives a 1000000-byte limit. Padding a JPEG with zeros to exactly 1000000 bytes
    // still passes IsJpeg, is refused, and writes no row; one byte less is accepted.
    f.store->maxsize = 1;
    QByteArray exact = picture("JPEG");
    exact.append(QByteArray(1000000 - exact.size(), '\0'));  // bytes after the end of the picture
    ASSERT_TRUE(TZeph_FOTOID::IsJpeg(exact));
    EXPECT_EQ(f.store->InsUpdFromBytes(exact, 0, "duze.jpg"), 0);
    ASSERT_EQ(f.dialog.calls.size(), 1);
    EXPECT_EQ(f.dialog.calls[0], "OK_Info: Rozmiar zdjęcia przekracza 1Mb ! ");
    EXPECT_EQ(testdb::Scalar(*f.db, "select count(*) from fotografie").toInt(), 0);
    exact.chop(1);
    EXPECT_GT(f.store->InsUpdFromBytes(exact, 0, "prawie.jpg"), 0);
}

TEST(FotoStore, InsertKeyComesFromTheInsertAndUpdatesKeepIt)
{
    FotoDb f;
    // A row with a large key made by someone else: the new key is not "the largest".
    testdb::Exec(*f.db, "insert into fotografie (id, orgfilename, rozmiar) values (1000, 'obcy', 0)");
    const QByteArray jpg = picture("JPEG");
    const QString file = testdb::TempDir() + QStringLiteral("/zdjęcie stanowiska.jpg");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(jpg);
    }
    const int id = f.store->InsUpdFromFile(file, 0);
    ASSERT_GT(id, 0);
    EXPECT_NE(id, 1000);
    EXPECT_EQ(f.store->LoadBytes(id), jpg);
    // Only the file name is stored, without its directory.
    EXPECT_EQ(f.store->OrgFileName(id), "zdjęcie stanowiska.jpg");
    EXPECT_EQ(testdb::Scalar(*f.db, "select rozmiar from fotografie where id = :id", {id}).toInt(), jpg.size());

    const QByteArray other = picture("JPEG", Qt::red);
    // Passing an existing id updates that row and returns the same id; an id with no row returns
    // 0.
    EXPECT_EQ(f.store->InsUpdFromBytes(other, id, "nowe.jpg"), id);
    EXPECT_EQ(f.store->LoadBytes(id), other);
    EXPECT_EQ(f.store->InsUpdFromBytes(other, 4242, "brak.jpg"), 0);  // no such row
    // A missing file is reported with the same message as a file that is not a JPEG.
    EXPECT_EQ(f.store->InsUpdFromFile(testdb::TempDir() + "/nie-ma.jpg", 0), 0);
    EXPECT_TRUE(f.dialog.calls.last().startsWith("OK_Stop: Plik nie jest zdjęciem"));

    QLabel thumb;
    thumb.resize(40, 40);
    // The thumbnail is scaled to fit the 40×40 label; an unknown id clears the pixmap.
    ZephFotoImgView(&thumb, *f.store, true, id);
    ASSERT_FALSE(thumb.pixmap().isNull());
    EXPECT_LE(thumb.pixmap().width(), 40);
    ZephFotoImgView(&thumb, *f.store, true, 9999);
    EXPECT_TRUE(thumb.pixmap().isNull());
    // Tags the label with the picture id in its "tag" property, with a hand cursor and the given
    // tooltip.
    ZephFotoCursor(&thumb, id, "Zdjęcie stanowiska");
    EXPECT_EQ(thumb.property("tag").toInt(), id);
    EXPECT_EQ(thumb.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(thumb.toolTip(), "Zdjęcie stanowiska");
}

// The viewer shows the picture at its own 160×120 size, and SaveTo writes the original bytes
// rather than re-encoding them.
TEST(FotoViewer, ThreeButtonsAndTheBytesSavedUnchanged)
{
    const QByteArray jpg = picture("JPEG");
    TZeph_FOTO_IMG_Viev w(jpg, "zdjęcie.jpg");
    EXPECT_EQ(w.BtnSchowek->text(), "Do schowka");
    EXPECT_EQ(w.BtnDrukuj->text(), "Drukuj");
    EXPECT_EQ(w.BtnZapisz->text(), "Zapisz na dysk");
    EXPECT_EQ(w.Image1->pixmap().size(), QSize(160, 120));
    const QString out = testdb::TempDir() + "/zapis.jpg";
    ASSERT_TRUE(w.SaveTo(out));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), jpg);
    Shoot(&w, QStringLiteral("foto_viewer"));
}
