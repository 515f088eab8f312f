// Copying and packing the database files: the cabinet writer read back by
// the gcab tool and by the library, progress, names, failures by name.
#include "formstest.h"
#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "services/ui/dbcopyform.h"
#include "services/utils/cabfile.h"
#include "services/utils/dbcopy.h"
#include "support/gallery.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates the parent folders first so a path into a subfolder can be written. ASSERT_TRUE in this
// void helper only returns from the helper; the calling test keeps running.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, so to callers a missing file looks the
// same as an empty one. The extraction check below relies on this to try a second path.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The seeded generator yields the same bytes on every run, and bounded(256) gives each byte a
// value from 0 to 255. Data like this barely compresses, unlike the run of 'x' appended in the
// first test.
QByteArray noise(int size, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(size, '\0');
    for (char &c : b)
        c = char(g.bounded(256));
    return b;
}

// Fixed clock for archive names and for the window's Now hook, so timestamped names can be
// compared exactly.
const QDateTime kNow(QDate(2026, 7, 1), QTime(22, 5));

}  // namespace

// Packs three of four files, then checks the cabinet twice: through TCABFile::List, and through
// the external gcab tool when it is installed.
TEST(Cabinet, PackedFilesAreListedAndExtractedByTheGcabTool)
{
    QTemporaryDir src, dst;
    // 300000 random bytes plus 200000 'x' give a 500000-byte file that needs both stored and
    // compressed blocks.
    const QByteArray db = noise(300000, 1) + QByteArray(200000, 'x');  // compressible and not
    write(src.filePath("ORBANTA_DB.FDB"), db);
    write(src.filePath("a.dat"), "pierwszy");
    write(src.filePath("b.dat"), "drugi");
    write(src.filePath("inne.txt"), "nie");
    QList<QPair<qint64, qint64>> progress;
    // With the flag false the name is only the prefix plus ".cab".
    const QString name = PackArchiveName("kopia_", false, kNow);
    EXPECT_EQ(name, "kopia_.cab");
    // The pattern list holds an exact name, an empty slot and a wildcard. inne.txt matches none of
    // them and is left out, and the empty slot adds nothing. The callback receives (total, done).
    const QString cab = PackDatabaseFiles(src.path(), {"ORBANTA_DB.FDB", "", "*.dat"}, dst.path(), name,
                                          [&](qint64 total, qint64 done) { progress.append({total, done}); });
    EXPECT_EQ(cab, dst.filePath("kopia_.cab"));
    ASSERT_FALSE(progress.isEmpty());
    // The final report has done equal to total, and done never drops from one report to the next.
    EXPECT_EQ(progress.last().second, progress.last().first);
    for (int i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].second, progress[i - 1].second);

    const QList<TCABFile::Stored> stored = TCABFile::List(cab);
    ASSERT_EQ(stored.size(), 3);
    // Stored names get a "baza" folder prefix with a backslash separator. Entries follow the
    // pattern list: the exact name first, then a.dat and b.dat from the wildcard.
    EXPECT_EQ(stored[0].name, "baza\\ORBANTA_DB.FDB");
    EXPECT_EQ(stored[0].size, db.size());
    EXPECT_EQ(stored[1].name, "baza\\a.dat");
    EXPECT_EQ(stored[2].name, "baza\\b.dat");
    // No ".part" file may remain next to the finished cabinet.
    EXPECT_FALSE(QFile::exists(cab + ".part"));

    const QString gcab = QStandardPaths::findExecutable("gcab");
    // The library checks above have already run and count; the skip covers only the tool part.
    if (gcab.isEmpty())
        GTEST_SKIP() << "gcab tool not installed";
    QProcess list;
    list.start(gcab, {"-t", cab});
    ASSERT_TRUE(list.waitForFinished(60000));
    const QString out = QString::fromUtf8(list.readAllStandardOutput());
    EXPECT_EQ(list.exitCode(), 0);
    EXPECT_TRUE(out.contains("ORBANTA_DB.FDB")) << out.toStdString();
    EXPECT_TRUE(out.contains("a.dat"));
    EXPECT_FALSE(out.contains("inne.txt"));
    QTemporaryDir x;
    QProcess extract;
    extract.setWorkingDirectory(x.path());
    extract.start(gcab, {"-x", cab});
    ASSERT_TRUE(extract.waitForFinished(60000));
    EXPECT_EQ(extract.exitCode(), 0) << extract.readAllStandardError().toStdString();
    // The tool may write the backslash name either as a subfolder or as a file name containing a
    // backslash, so both paths are tried. An empty read means "not there".
    QByteArray back = read(x.filePath("baza/ORBANTA_DB.FDB"));
    if (back.isEmpty())
        back = read(x.filePath("baza\\ORBANTA_DB.FDB"));
    EXPECT_EQ(back, db);
}

TEST(Cabinet, NamesFailuresAndTheWritersTexts)
{
    // With the flag true, the stamp is appended as year_month_day_hour_minute, each part
    // zero-padded. Without it the clock has no effect: a time three days later gives the same
    // name.
    EXPECT_EQ(PackArchiveName("bazy_", true, kNow), "bazy_2026_07_01_22_05.cab");
    EXPECT_EQ(PackArchiveName("bazy_", false, kNow), PackArchiveName("bazy_", false, kNow.addDays(3)));
    // Codes 0, 6 and 8 have their own texts. 9 and -1 both fall to "Unknown error", so the table
    // is bounded on both sides.
    EXPECT_EQ(TCABFile::ErrorText(0), "No error");
    EXPECT_EQ(TCABFile::ErrorText(6), "Could not create cabinet file");
    EXPECT_EQ(TCABFile::ErrorText(8), "Failure compressing data");
    EXPECT_EQ(TCABFile::ErrorText(9), "Unknown error");
    EXPECT_EQ(TCABFile::ErrorText(-1), "Unknown error");

    QTemporaryDir src;
    write(src.filePath("x.fdb"), "abc");
    try {
        // The destination folder does not exist, so packing throws ECabError with code 6. Its text
        // begins with the text for that code.
        PackDatabaseFiles(src.path(), {"x.fdb"}, src.filePath("brak/folder"), "a.cab");
        ADD_FAILURE() << "archive into a missing folder";
    } catch (const ECabError &e) {
        EXPECT_EQ(e.Code, 6);
        EXPECT_TRUE(e.Text.startsWith("Could not create cabinet file")) << e.Text.toStdString();
    }
    // No slot filled: an archive with no files.
    const QString empty = PackDatabaseFiles(src.path(), QStringList(10, QString()), src.path(), "pusty.cab");
    // Ten empty slots select no files, yet the cabinet is still written and lists no entries.
    EXPECT_TRUE(TCABFile::List(empty).isEmpty());
    EXPECT_TRUE(QFile::exists(empty));

    // The host prefix is stripped whatever its case, and the folder keeps its trailing slash.
    EXPECT_EQ(DatabaseFolderOf("localhost:/data/bazy/ORBANTA_DB.FDB"), "/data/bazy/");
    EXPECT_EQ(DatabaseFolderOf("LOCALHOST:/data/x.fdb"), "/data/");
}

TEST(CopyWindow, CopiesPacksRemembersAndNamesWhatFailed)
{
    QTemporaryDir src, dst;
    write(src.filePath("ORBANTA_DB.FDB"), "baza");
    write(src.filePath("fotobase.fdb"), "zdjęcia");
    TZephIniFile ini;
    TScriptedDialog dialog;
    QStringList names(10);
    names[0] = "ORBANTA_DB.FDB";
    names[3] = "fotobase.fdb";
    // names has ten slots, of which only 0 and 3 are filled. The first argument is a host-prefixed
    // database path, and the window takes its folder from it (checked as database_path).
    TZeph_DBTools_KopiaBaz w("localhost:" + src.filePath("ORBANTA_DB.FDB"), names, "bazy_orbanta_", &ini, &dialog);
    // Replacing Now makes the timestamped archive name predictable.
    w.Now = [] { return kNow; };
    w.show();
    EXPECT_EQ(w.windowTitle(), "Kopiowani plików baz danych");
    EXPECT_EQ(w.database_path, src.path() + "/");
    EXPECT_EQ(w.Panel2->text(), "--");
    EXPECT_TRUE(w.CheckBox1->isChecked());

    // A folder that is not there.
    w.Edit1->setText(dst.filePath("brak"));
    // With a missing folder, neither button acts. Each reports through the dialog facade instead:
    // copying with OK_Stop, packing with OK_Info, whose text ends in three spaces. The texts are
    // compared exactly.
    formstest::Click(&w, "BtnKopiuj");
    formstest::Click(&w, "BtnSpakuj");
    ASSERT_EQ(dialog.calls.size(), 2);
    EXPECT_EQ(dialog.calls[0], "OK_Stop: Nie znalazłem wskazanego katalogu");
    EXPECT_EQ(dialog.calls[1], "OK_Info: Nie znalazłem wskazanego katalogu   ");
    dialog.calls.clear();

    w.Edit1->setText(dst.path());
    formstest::Click(&w, "BtnKopiuj");
    // A successful copy sets the panel text, copies the files, stores the folder under section
    // kopia_bazy, key pth, and shows no dialog.
    EXPECT_EQ(w.Panel2->text(), "Pliki skopiowane");
    EXPECT_EQ(read(dst.filePath("fotobase.fdb")), QByteArray("zdjęcia"));
    EXPECT_EQ(ini.ReadString("kopia_bazy", "pth", ""), dst.path());
    EXPECT_TRUE(dialog.calls.isEmpty());

    formstest::Click(&w, "BtnSpakuj");
    // The archive name is the window's prefix plus the fixed clock's stamp. The archive holds the
    // two filled slots.
    EXPECT_EQ(w.Panel2->text(), "Archiwum zapisane do pliku bazy_orbanta_2026_07_01_22_05.cab");
    EXPECT_EQ(TCABFile::List(dst.filePath("bazy_orbanta_2026_07_01_22_05.cab")).size(), 2);
    Shoot(&w, QStringLiteral("copy_window"));

    // A file that cannot be copied is named, not reported as copied.
    QFile::remove(src.filePath("fotobase.fdb"));
    // With one source file gone, copying shows a single OK_Stop naming that file, and the panel
    // does not claim success.
    formstest::Click(&w, "BtnKopiuj");
    EXPECT_NE(w.Panel2->text(), "Pliki skopiowane");
    ASSERT_EQ(dialog.calls.size(), 1);
    EXPECT_TRUE(dialog.calls[0].startsWith("OK_Stop: Nie skopiowano plików:"));
    EXPECT_TRUE(dialog.calls[0].contains("fotobase.fdb"));

    // The remembered folder comes back in a new window.
    TZeph_DBTools_KopiaBaz again("localhost:" + src.filePath("ORBANTA_DB.FDB"), names, "b", &ini, &dialog);
    // A second window sharing the same ini shows the stored folder in Edit1 by the time it is
    // shown.
    again.show();
    EXPECT_EQ(again.Edit1->text(), dst.path());
}
