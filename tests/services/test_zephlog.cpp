// The application log: log1 rows, the mini-log file byte for byte, its text
// export, the crash-reporter settings and the log1 viewer.
#include "services/config/zephconfig.h"
#include "services/config/zephini.h"
#include "services/dialogs/zephdialog.h"
#include "services/log/zephlog.h"
#include "services/ui/log1view.h"
#include "services/utils/win1250.h"
#include "support/gallery.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Member order matters: dir and cfg are built before log, which keeps &cfg.
struct MiniLog {
    QTemporaryDir dir;
    TZephConfig cfg;
    TZeph_Log log;
    // Starts at 06:00 and each Now call adds one minute, so the first entry is stamped 06:01 and
    // the second 06:02.
    QDateTime clock{QDate(2026, 5, 4), QTime(6, 0)};
    MiniLog() : log(nullptr, &cfg)
    {
        cfg.A.path_user_folder = dir.path() + QLatin1Char('/');
        log.ProgramName = QStringLiteral("orbanta");
        // The lambda captures this, so a MiniLog must not be copied or moved; a copy's clock would
        // still advance the original's.
        log.Now = [this] {
            clock = clock.addSecs(60);
            return clock;
        };
    }
    // The mini-log file is named after ProgramName inside the user folder.
    QByteArray file() const { return readAll(dir.filePath("orbanta.klg")); }
};

// Reads 8 little-endian bytes at offset as a double; memcpy avoids reading the bits through a
// pointer of the wrong type. The caller must keep offset+8 within b.
double timeAt(const QByteArray &b, int offset)
{
    const quint64 bits = qFromLittleEndian<quint64>(b.constData() + offset);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace

TEST(MiniLog, FileLayoutByteForByte)
{
    MiniLog m;
    EXPECT_EQ(m.log.Minilog_File(true), m.dir.filePath("orbanta.klg"));
    EXPECT_EQ(m.log.Minilog_File_TXT(3), m.dir.filePath("orbanta_3.txt"));
    m.log.AddLocalMiniLog(2, QStringLiteral("Zażółć"));
    const QByteArray b = m.file();
    // The file is full size even after one entry: four logs of 79664 bytes each (4*79664 =
    // 318656). Each log holds 501 times of 8 bytes (4008 bytes), then 501 text slots of 151 bytes
    // (a length byte plus 150 characters), then 5 filler bytes.
    ASSERT_EQ(b.size(), 318656);
    // Logs are numbered from 1, so log 2 starts after one log's size.
    const int log2 = 79664;
    // Entry 0 of log 2: time (2026-05-04 06:01 = 46146 days + 6h01m) and text.
    EXPECT_DOUBLE_EQ(timeAt(b, log2), 46146.0 + (6 * 60 + 1) / 1440.0);
    // The text slots begin after the 4008 bytes of times; the length byte of "Zażółć" is 6 because
    // WIN1250 takes one byte per character.
    EXPECT_EQ(quint8(b[log2 + 4008]), 6);
    EXPECT_EQ(b.mid(log2 + 4008 + 1, 6), ToWin1250(QStringLiteral("Zażółć")));
    // Everything else is zero: the other logs, the other entries, the filler.
    QByteArray expected(318656, '\0');
    // Only the 8 time bytes and the 7 text bytes (length plus 6) are copied into the zero buffer,
    // so any other non-zero byte fails the comparison.
    std::memcpy(expected.data() + log2, b.constData() + log2, 8);
    std::memcpy(expected.data() + log2 + 4008, b.constData() + log2 + 4008, 7);
    EXPECT_EQ(b, expected);
    // The stored day count converts back to the exact minute the fake clock gave.
    EXPECT_EQ(TZeph_Log::FromDelphiTime(timeAt(b, log2)), QDateTime(QDate(2026, 5, 4), QTime(6, 1)));
}

// A log keeps 501 entries, and writing one log leaves the other logs' bytes unchanged.
TEST(MiniLog, The502ndEntryDropsTheOldestAndLeavesTheOtherLogs)
{
    MiniLog m;
    m.log.AddLocalMiniLog(1, QStringLiteral("jeden"));
    m.log.AddLocalMiniLog(4, QStringLiteral("cztery"));
    const QByteArray before = m.file();
    for (int i = 1; i <= 502; ++i)
        m.log.AddLocalMiniLog(3, QStringLiteral("wpis %1").arg(i));
    const QByteArray after = m.file();
    ASSERT_EQ(after.size(), 318656);
    // Log 3 starts after two whole logs.
    const int log3 = 2 * 79664;
    EXPECT_EQ(after.left(log3), before.left(log3));                // logs 1 and 2
    EXPECT_EQ(after.mid(3 * 79664), before.mid(3 * 79664));        // log 4
    // Entries are read newest first: after 502 writes "wpis 502" is first, and "wpis 1", the
    // oldest, is gone.
    const QList<TMiniLogEntry> e = m.log.ReadLocalMiniLog(3);
    ASSERT_EQ(e.size(), 501);
    EXPECT_EQ(e[0].text, "wpis 502");
    EXPECT_EQ(e[500].text, "wpis 2");  // "wpis 1" has dropped out
    EXPECT_GT(e[0].time, e[500].time);

    // A 300-character text keeps its first 150 characters.
    const QString longText = QString(150, QLatin1Char('a')) + QString(150, QLatin1Char('b'));
    // A new entry goes into slot 0, so its length byte sits at offset 4008 of log 1, which starts
    // the file.
    m.log.AddLocalMiniLog(1, longText);
    EXPECT_EQ(m.log.ReadLocalMiniLog(1)[0].text, longText.left(150));
    EXPECT_EQ(quint8(m.file()[4008]), 150);

    // Only logs 1 to 4 exist; 5 throws out_of_range.
    EXPECT_THROW(m.log.AddLocalMiniLog(5, "x"), std::out_of_range);
}

TEST(MiniLog, TextExportAndAForeignFile)
{
    MiniLog m;
    m.log.AddLocalMiniLog(1, QStringLiteral("pierwszy"));
    m.log.AddLocalMiniLog(1, QStringLiteral("drugi ł"));
    // An empty name selects the default file orbanta_<log>.txt. Lines are UTF-8, newest first, in
    // the form "time > text".
    const QString txt = m.log.LocalMiniLogAsTxt(1, QString());
    EXPECT_EQ(txt, m.dir.filePath("orbanta_1.txt"));
    const QStringList lines = QString::fromUtf8(readAll(txt)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], Tmytime::CzasToStr(QDateTime(QDate(2026, 5, 4), QTime(6, 2)), 2) + " > drugi ł");
    EXPECT_TRUE(lines[1].endsWith(" > pierwszy"));
    // A given name is placed in the user folder, and its full path is returned.
    EXPECT_EQ(m.log.LocalMiniLogAsTxt(1, "inny.txt"), m.dir.filePath("inny.txt"));

    // A file that is not a mini-log is reported and left as it is.
    QFile f(m.dir.filePath("orbanta.klg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("cudzy plik");
    f.close();
    EXPECT_THROW(m.log.AddLocalMiniLog(1, "x"), std::runtime_error);
    EXPECT_EQ(m.file(), QByteArray("cudzy plik"));
}

TEST(Log1, TextsAreCutAndRowsRead)
{
    auto db = testdb::Connect();
    TZeph_Log log(db.get());
    const QString user = QString(60, QLatin1Char('u'));
    const QString ev = QString(300, QLatin1Char('e'));
    // The user name is cut to 50 characters and the event text to 200 before the row is stored.
    ASSERT_TRUE(log.DoLogu1(7, user, ev));
    const QList<TLog1Row> rows = log.ReadLog1(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].te, 7);
    EXPECT_EQ(rows[0].usr, user.left(50));
    EXPECT_EQ(rows[0].ev, ev.left(200));
    EXPECT_TRUE(rows[0].czas.isValid());
    // Without a database DoLogu1 returns false rather than throwing.
    TZeph_Log closed(nullptr);
    EXPECT_FALSE(closed.DoLogu1(1, "a", "b"));
}

// Names and colours are indexed by event type. A type with no name, such as 9, is shown as its
// number. Column 0 takes the background colour, column 1 the type name and column 3 the event
// text.
TEST(Log1, ViewerShowsTypeNamesAndColours)
{
    TLog1set set;
    set.logname = QStringLiteral("Dziennik zdarzeń");
    set.pozycji = 2;
    set.name[1] = QStringLiteral("Informacja");
    set.name[2] = QStringLiteral("Błąd bazy danych");
    set.color[2] = RGBColor(255, 200, 200);
    set.colorf[2] = RGBColor(128, 0, 0);
    const QList<TLog1Row> rows{{3, QDateTime(QDate(2026, 5, 4), QTime(8, 0)), 2, "Nowak", "deadlock"},
                               {2, QDateTime(QDate(2026, 5, 4), QTime(7, 0)), 1, "Kowalska", "logowanie"},
                               {1, QDateTime(QDate(2026, 5, 4), QTime(6, 0)), 9, "", "inny typ"}};
    TZeph_Log1View w(set, rows);
    EXPECT_EQ(w.windowTitle(), set.logname);
    ASSERT_EQ(w.Grid->rowCount(), 3);
    EXPECT_EQ(w.Grid->item(0, 1)->text(), "Błąd bazy danych");
    EXPECT_EQ(w.Grid->item(0, 0)->background().color(), QColor(255, 200, 200));
    EXPECT_EQ(w.Grid->item(0, 3)->foreground().color(), QColor(128, 0, 0));
    EXPECT_EQ(w.Grid->item(2, 1)->text(), "9");
    Shoot(&w, QStringLiteral("log1_viewer"));
    // Choosing index 2 leaves only the rows of type 2.
    w.ComboTyp->setCurrentIndex(2);
    ASSERT_EQ(w.Grid->rowCount(), 1);
    EXPECT_EQ(w.Grid->item(0, 3)->text(), "deadlock");
}

// Mail_port falls back to 25 when absent, and pass is neither read nor kept. In mode 4 the report
// path is userpath with "_Log_Error.elf" appended.
TEST(EurekaSettings, ReadSavedAndSummarised)
{
    QTemporaryDir dir;
    TZephIniFile ini;
    ini.SetText(QStringLiteral("[EurekaSets]\r\nlmode=4\r\nuserpath=/var/log/orb\r\nmailmode=2\r\nmail=serwis@zaklad.pl\r\n"
                               "smail=stacja@zaklad.pl\r\nhost=smtp.zaklad.pl\r\npass=jawne\r\n"));
    TZephConfig cfg;
    cfg.A.path_user_folder = dir.path() + QLatin1Char('/');
    TZeph_Log log(nullptr, &cfg);
    log.ProgramName = QStringLiteral("orbanta");
    log.Eureka_LoadConfig(ini);
    EXPECT_EQ(log.Eureka_Set.Mail_port, 25);  // no port given
    EXPECT_EQ(log.Eureka_Set.Mail_Mode, 2);
    EXPECT_TRUE(log.Eureka_Set.Mail_pass.isEmpty());  // never read from the file
    EXPECT_EQ(log.Eureka_ReportPath(), "/var/log/orb_Log_Error.elf");
    const QString text = log.Eureka_ConfigText(true, true);
    EXPECT_TRUE(text.startsWith("<b>System raportowania zainstalowany</b><br><br><b>System raportowania załaczony"));
    EXPECT_TRUE(text.contains("W katalogu użykownika: /var/log/orb</font><br>"));
    EXPECT_TRUE(text.contains("Wyślij na adres : serwis@zaklad.pl"));
    EXPECT_TRUE(text.contains("<IND x=\"30\">wyślij z adresu: <IND x=\"200\"><font color=\"clblue\">stacja@zaklad.pl"));
    EXPECT_TRUE(text.endsWith("/var/log/orb_Log_Error.elf"));
    TScriptedDialog dialog;
    // ViewConfig shows a single InfoBox whose title, after the '|', is "Eureka Log".
    log.Eureka_ViewConfig(dialog);
    ASSERT_EQ(dialog.calls.size(), 1);
    EXPECT_TRUE(dialog.calls[0].startsWith("InfoBox: <b>System raportowania")) << dialog.calls[0].toStdString();
    EXPECT_TRUE(dialog.calls[0].endsWith("|Eureka Log"));
    // LogView shows nothing when the report file is missing.
    log.Eureka_LogView(dialog);  // no report file: nothing shown
    EXPECT_EQ(dialog.calls.size(), 1);
    log.Eureka_SaveConfig(ini);
    EXPECT_FALSE(ini.ValueExists("EurekaSets", "pass"));  // a password left by hand goes

    // Mode 0 gives no report path; mode 1 puts the report in the user folder under the program
    // name.
    const struct {
        int mode;
        QString path;
    } modes[] = {{0, ""}, {1, dir.path() + "/orbanta_Log_Error.elf"}};
    for (const auto &c : modes) {
        log.Eureka_Set.PathMode = quint8(c.mode);
        EXPECT_EQ(log.Eureka_ReportPath(), c.path);
    }
}
