// Time texts, percentages, files, system, logic and colour helpers.
#include "services/utils/veltrax.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in failure messages.
static void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
#include <limits>

namespace {

// A fixed stamp used by many checks; seconds of 9 make the with-seconds formats distinguishable.
const QDateTime kStamp(QDate(2014, 3, 5), QTime(7, 4, 9));  // a Wednesday

// Sets an environment variable for one test and puts the old value back.
class EnvGuard {
public:
    // Whether the variable was set is read before it is overwritten, so the destructor can tell
    // "unset" from "set to empty".
    EnvGuard(const char *name, const QString &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvGuard()
    {
        // A variable that was not set before is removed again rather than left empty.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Writes size bytes of 'x'. An ASSERT failure here leaves only this helper, and the calling test
// goes on.
void WriteFile(const QString &fn, int size)
{
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

TEST(UtilsTime, RoundHalfEven)
{
    // Exact halves go to the even neighbour (2.5 → 2, −1.5 → −2), and everything else rounds to
    // the nearest.
    const std::pair<double, qint64> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2},
                                               {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7}};
    for (const auto &[v, r] : cases)
        EXPECT_EQ(RoundHalfEven(v), r) << v;
}

TEST(UtilsTime, SecondsAsTimeTexts)
{
    // Up to one day gives HH:MM:SS, so 86400 is "24:00:00". More than a day adds "nD ": 90061 =
    // 86400 + 3600 + 60 + 1. Negatives show zero, and fractions round half-even: 59.5 → 60, 2.5 →
    // 2.
    const std::pair<double, const char *> dgm[] = {
        {90061, "1D 01:01:01"}, {0, "00:00:00"},       {-5, "00:00:00"},   {86400, "24:00:00"},
        {86401, "1D 00:00:01"}, {172800, "2D 00:00:00"}, {3661, "01:01:01"}, {59.5, "00:01:00"},
        {1.5, "00:00:02"},      {2.5, "00:00:02"},     {0.4, "00:00:00"},
    };
    for (const auto &[s, text] : dgm)
        EXPECT_EQ(Tmytime::SecTcDGM(s), QString::fromLatin1(text)) << s;

    // Zero or less is written as a bare "0".
    EXPECT_EQ(Tmytime::SecTcDGM2(0), "0");
    EXPECT_EQ(Tmytime::SecTcDGM2(-1), "0");
    EXPECT_EQ(Tmytime::SecTcDGM2(61), "00:01:01");

    // Hours are capped at 999 while minutes and seconds are kept: 4000000 s is 1111 h 6 min 40 s.
    EXPECT_EQ(Tmytime::SecToGMS(4000000), "999:06:40");  // 1111 h shown as 999
    EXPECT_EQ(Tmytime::SecToGMS(86400), "24:00:00");
    // 3599.6 rounds to 3600, one full hour; a negative value keeps its minus sign.
    EXPECT_EQ(Tmytime::SecToGMS(3599.6), "01:00:00");
    EXPECT_EQ(Tmytime::SecToGMS(-3661), "-01:01:01");
    EXPECT_EQ(Tmytime::SecToGMS(3600.0 * 277777777 + 61), "999:01:01");

    // Hours are seconds / 3600: 5400 gives 1.5. The text form has two decimals and a space between
    // thousands.
    EXPECT_FLOAT_EQ(Tmytime::LhToLh(5400), 1.5f);
    EXPECT_EQ(Tmytime::LhToLhStr(5400), "1.50");
    EXPECT_EQ(Tmytime::LhToLhStr(3600.0 * 1234.5), "1 234.50");
}

TEST(UtilsTime, SekundOdDoUsesTheDayFactor)
{
    const QDateTime a(QDate(2014, 3, 5), QTime(7, 4));
    // The result is positive when the first argument is the later one.
    EXPECT_EQ(Tmytime::SekundOdDo(a.addDays(1), a), 86400);
    EXPECT_EQ(Tmytime::SekundOdDo(a, a.addDays(1)), -86400);
    EXPECT_EQ(Tmytime::SekundOdDo(a.addSecs(90), a), 90);
    // The factor is not exactly 1/86400: long spans lose a few seconds.
    EXPECT_EQ(Tmytime::SekundOdDo(a.addDays(100), a), 8639996);
    // A null date-time is the zero date 1899-12-30 00:00.
    EXPECT_EQ(Tmytime::SekundOdDo(QDateTime(QDate(1899, 12, 31), QTime(0, 0)), QDateTime()), 86400);
}

TEST(UtilsTime, StampsAndCodes)
{
    const QDateTime noSec(QDate(2014, 3, 5), QTime(7, 4));
    // The file-name stamp joins fields with underscores; the flag adds the seconds.
    EXPECT_EQ(Tmytime::DateFileName(noSec, false), "2014_03_05_07_04");
    EXPECT_EQ(Tmytime::DateFileName(kStamp, true), "2014_03_05_07_04_09");
    EXPECT_EQ(Tmytime::TimeToGM(kStamp), "07:04");
    EXPECT_EQ(Tmytime::DateToDM(kStamp), "05-03");

    // The code is twelve digits, yyyyMMddhhmm. A wrong length, a non-digit, month 13 or 30
    // February all decode to null.
    EXPECT_EQ(Tmytime::date_time_code(kStamp), "201403050704");
    EXPECT_EQ(Tmytime::decode_date_time("201403050704"), noSec);
    EXPECT_EQ(Tmytime::decode_date_time(Tmytime::date_time_code(noSec)), noSec);
    for (const char *bad : {"20140305070", "2014030507041", "", "20140305070a", "201413050704", "201402300704"})
        EXPECT_TRUE(Tmytime::decode_date_time(bad).isNull()) << bad;

    // TTostr puts two spaces between date and time and DateTimeStr one; a null date-time gives
    // dashes.
    EXPECT_EQ(Tmytime::TTostr(QDateTime()), "-- -- --");
    EXPECT_EQ(Tmytime::TTostr(kStamp), "2014-03-05  07:04:09");
    EXPECT_EQ(Tmytime::DateTimeStr(kStamp), "2014-03-05 07:04:09");
}

TEST(UtilsTime, CzasToStrStyles)
{
    // Styles 4, 7 and 8 add the short weekday, 5 the full weekday in brackets, and 6 the month
    // name with the year; 12 gives an empty text.
    const std::pair<int, const char *> cases[] = {
        {0, "2014-03-05  07:04:09"}, {1, "05-03/07:04"},           {2, "05-03 07:04"},
        {3, "05-03_07:04"},          {4, "2014-03-05(Śr) 07:04:09"}, {5, "05-03 [Środa] 07:04"},
        {6, "Marzec  2014"},         {7, "2014-03-05(Śr)"},          {8, "05-03(Śr) 07:04:09"},
        {11, "2014-03-05(Śr) 07:04:09"}, {12, ""},
    };
    for (const auto &[styl, text] : cases)
        EXPECT_EQ(Tmytime::CzasToStr(kStamp, styl), QString::fromUtf8(text)) << styl;
    // Style 11 of a null date-time is empty.
    EXPECT_EQ(Tmytime::CzasToStr(QDateTime(), 11), "");

    const QDateTime past = QDateTime::currentDateTime().addSecs(-3661);
    // Styles 10 and 9 append the time elapsed since the stamp to styles 4 and 8; 3661 s back shows
    // as 01:01:01.
    EXPECT_EQ(Tmytime::CzasToStr(past, 10), Tmytime::CzasToStr(past, 4) + "  [ 01:01:01 ]");
    EXPECT_EQ(Tmytime::CzasToStr(past, 9), Tmytime::CzasToStr(past, 8) + "  [ 01:01:01 ]");
}

TEST(UtilsTime, CalendarNames)
{
    EXPECT_EQ(Tmytime::MiesiacAsString(1), QStringLiteral("Styczeń"));
    EXPECT_EQ(Tmytime::MiesiacAsString(10), QStringLiteral("Październik"));
    EXPECT_EQ(Tmytime::MiesiacAsString(12), QStringLiteral("Grudzień"));
    // A month outside 1..12 gives the second argument, which is empty by default.
    EXPECT_EQ(Tmytime::MiesiacAsString(13, "bez zmian"), "bez zmian");
    EXPECT_EQ(Tmytime::MiesiacAsString(0), "");

    // Days are numbered 1 = Sunday to 7 = Saturday, and 8 gives an empty text; DayOfWeek uses the
    // same numbering, so 4 is Wednesday.
    EXPECT_EQ(Tmytime::DzienT(1), "Niedziela");
    EXPECT_EQ(Tmytime::DzienT(2), QStringLiteral("Poniedziałek"));
    EXPECT_EQ(Tmytime::DzienT(7), "Sobota");
    EXPECT_EQ(Tmytime::DzienT(8), "");
    EXPECT_EQ(Tmytime::DzienTshort(4), QStringLiteral("Śr"));
    EXPECT_EQ(Tmytime::DzienTshort(1), "Nd");
    EXPECT_EQ(Tmytime::DayOfWeek(QDate(2014, 3, 9)), 1);  // Sunday
    EXPECT_EQ(Tmytime::DateToDzienT(QDate(2014, 3, 5)), QStringLiteral("Środa"));
}

TEST(UtilsTime, CalendarArithmetic)
{
    // Leap years follow the Gregorian rules: 1900 is not one and 2000 is; a month outside 1..12
    // gives 0.
    const std::tuple<int, int, int> days[] = {{2, 2024, 29}, {2, 2023, 28}, {2, 1900, 28}, {2, 2000, 29},
                                              {4, 2024, 30}, {0, 2024, 0},  {13, 2024, 0}};
    for (const auto &[mc, rok, n] : days)
        EXPECT_EQ(Tmytime::Dni_w_miesiacu(mc, rok), n) << mc << "/" << rok;

    // The result is midnight on the first day of the month; year 0 or month 0 gives null.
    EXPECT_EQ(Tmytime::RokMcToDate(2014, 3), QDateTime(QDate(2014, 3, 1), QTime(0, 0)));
    EXPECT_TRUE(Tmytime::RokMcToDate(0, 3).isNull());
    EXPECT_TRUE(Tmytime::RokMcToDate(2014, 0).isNull());

    // Both ends of the range count: 6:00 and 14:00 are inside, 5:59 and 14:01 outside.
    EXPECT_TRUE(Tmytime::GMwZakresie(6, 0, 6, 0, 14, 0));
    EXPECT_TRUE(Tmytime::GMwZakresie(14, 0, 6, 0, 14, 0));
    EXPECT_FALSE(Tmytime::GMwZakresie(14, 1, 6, 0, 14, 0));
    EXPECT_FALSE(Tmytime::GMwZakresie(5, 59, 6, 0, 14, 0));
    EXPECT_TRUE(Tmytime::CzasWZakresie(kStamp, 7, 4, 7, 4));

    const QDate today = QDate::currentDate();
    // Both count days between the date and today, with opposite signs.
    EXPECT_EQ(Tmytime::DniOdDoTeraz(today.addDays(-3)), 3);
    EXPECT_EQ(Tmytime::DniOdTerazDo(today.addDays(-3)), -3);

    // A null date-time reads as the zero date 1899-12-30.
    EXPECT_EQ(Tmytime::Rok(QDateTime()), 1899);
    EXPECT_EQ(Tmytime::Mies(QDateTime()), 12);
    EXPECT_EQ(Tmytime::Dzien(QDateTime()), 30);
    EXPECT_EQ(Tmytime::Godzina(kStamp), 7);
    EXPECT_EQ(Tmytime::Minuta(kStamp), 4);
}

TEST(UtilsPercent, IntegerFloatAndPart)
{
    // procent(a, b) gives b as a percent of a: 50 of 200 is 25, and 1 of −4 is −25. A zero base,
    // or a product that overflows, gives 0.
    EXPECT_EQ(Tmysystem::procent(0, 5), 0.0f);
    EXPECT_EQ(Tmysystem::procent(200, 50), 25.0f);
    EXPECT_EQ(Tmysystem::procent(3, 1), 33.333332f);
    EXPECT_EQ(Tmysystem::procent(-4, 1), -25.0f);
    EXPECT_EQ(Tmysystem::procent(1, std::numeric_limits<qint64>::max() / 10), 0.0f);  // overflow

    EXPECT_EQ(Tmysystem::procentf(200, 50), 25.0f);
    EXPECT_EQ(Tmysystem::procentf(0, 5), 0.0f);
    EXPECT_EQ(Tmysystem::procentf(3, 1), 100.0f / 3.0f);
    // procentp gives that percent of the value: 25% of 200 is 50.
    EXPECT_EQ(Tmysystem::procentp(200, 25), 50.0f);
    EXPECT_EQ(Tmysystem::procentp(0, 25), 0.0f);
}

TEST(UtilsFile, MakeValidFileName)
{
    // Characters not allowed, non-ASCII letters among them, become "_". An empty name becomes "-",
    // and a leading dot gets "_" before it. "../x" first becomes ".._x", then "_.._x".
    const std::pair<const char *, const char *> cases[] = {
        {"raport 1/2.pdf", "raport_1_2.pdf"}, {"", "-"}, {".ukryty", "_.ukryty"},
        {"a~b_c.d", "a~b_c.d"}, {"żółw:*?", "___w___"}, {"../x", "_.._x"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(Tmyfile::MakeValidFileName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // Longer names are cut to 255 characters.
    EXPECT_EQ(Tmyfile::MakeValidFileName(QString(300, 'a')).size(), 255);
}

TEST(UtilsFile, PathsAndFolders)
{
    // A trailing "/" is added unless one is already there or the path is empty.
    EXPECT_EQ(Tmyfile::ForceBackslash("/a/b"), "/a/b/");
    EXPECT_EQ(Tmyfile::ForceBackslash("/a/b/"), "/a/b/");
    EXPECT_EQ(Tmyfile::ForceBackslash(""), "");
    // The part after the last "/" is replaced; with no "/", the whole string is.
    EXPECT_EQ(Tmyfile::WymienPlikWSciezce("/a/b/c.txt", "d.ini"), "/a/b/d.ini");
    EXPECT_EQ(Tmyfile::WymienPlikWSciezce("c.txt", "d.ini"), "d.ini");
    EXPECT_TRUE(Tmyfile::f_FolderTemp().endsWith('/'));
    EXPECT_TRUE(Tmyfile::f_MojeDokumenty().endsWith('/'));
    {
        // The environment variable overrides the data folder, and the result ends with "/".
        EnvGuard env("ORBANTA_DATA_DIR", "/srv/orbanta-dane");
        EXPECT_EQ(Tmyfile::f_DaneAplikacji(), "/srv/orbanta-dane/");
    }
    {
        EnvGuard env("ORBANTA_PROGRAM_DIR", "/opt/orbanta");
        EXPECT_EQ(Tmysystem::MojKatalog(), "/opt/orbanta/");
        EXPECT_EQ(Tmysystem::PodKatalog("raporty"), "/opt/orbanta/raporty/");
    }
    // Thousands are separated by spaces.
    EXPECT_EQ(Tmyfile::BajtyToStr(1234567), "1 234 567");
    EXPECT_EQ(Tmyfile::BajtyToStr(0), "0");
}

TEST(UtilsFile, SizesAndClearingAFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QDir d(tmp.path());
    ASSERT_TRUE(d.mkpath("pelny") && d.mkpath("pusty"));
    WriteFile(d.filePath("a.txt"), 10);
    WriteFile(d.filePath(".ukryty"), 20);
    WriteFile(d.filePath("pelny/b.txt"), 5);

    EXPECT_EQ(Tmyfile::RozmiarPliku(d.filePath("a.txt")), 10);
    // A missing file and a folder both report size 0.
    EXPECT_EQ(Tmyfile::RozmiarPliku(d.filePath("brak.txt")), 0);
    EXPECT_EQ(Tmyfile::RozmiarPliku(d.path()), 0);
    // Without recursion, the sum includes the hidden file, 10 + 20 = 30; with it, the 5 bytes in
    // the subfolder are added, 35.
    EXPECT_EQ(Tmyfile::RozmiarKatalogu(d.path(), false), 30);
    EXPECT_EQ(Tmyfile::RozmiarKatalogu(d.path(), true), 35);

    // The call deletes the folder's own files, hidden ones included, and its empty subfolders.
    Tmyfile::KasujzKatalogu(d.path());
    EXPECT_FALSE(QFile::exists(d.filePath("a.txt")));
    EXPECT_FALSE(QFile::exists(d.filePath(".ukryty")));
    EXPECT_FALSE(d.exists("pusty"));
    EXPECT_TRUE(QFile::exists(d.filePath("pelny/b.txt")));  // not recursive
}

TEST(UtilsFile, FileDateGraphicsAndSettings)
{
    QTemporaryDir tmp;
    const QString jpg = tmp.filePath("zdjecie.JPG");
    const QString png = tmp.filePath("zdjecie.png");
    WriteFile(jpg, 1);
    WriteFile(png, 1);
    // Per these checks, the upper-case .JPG counts while .png and a missing file do not.
    EXPECT_TRUE(TmyGraph::FileExistAndGraph(jpg));
    EXPECT_FALSE(TmyGraph::FileExistAndGraph(png));
    EXPECT_FALSE(TmyGraph::FileExistAndGraph(tmp.filePath("brak.bmp")));

    const QDateTime when(QDate(2014, 3, 5), QTime(7, 4));
    // Sets the modification time exactly, and returns false for a missing file.
    EXPECT_TRUE(Tmyfile::SetFileDate(jpg, when));
    EXPECT_EQ(QFileInfo(jpg).lastModified(), when);
    EXPECT_FALSE(Tmyfile::SetFileDate(tmp.filePath("brak"), when));

    const QString ini = tmp.filePath("x.ini");
    Tmyfile::IniWriteString(ini, "sql", "baza", QStringLiteral("łódź:/dane/"));
    Tmyfile::IniWriteBool(ini, "sql", "use_key", true);
    Tmyfile::IniWriteInteger(ini, "gs", "n", -7);
    // Section and key names are read without regard to case, and non-ASCII values come back
    // intact.
    EXPECT_EQ(Tmyfile::IniReadString(ini, "SQL", "BAZA", ""), QStringLiteral("łódź:/dane/"));
    EXPECT_TRUE(Tmyfile::IniReadBool(ini, "sql", "use_key", false));
    EXPECT_EQ(Tmyfile::IniReadInteger(ini, "gs", "n", 0), -7);
    // A missing key returns the given default.
    EXPECT_EQ(Tmyfile::IniReadInteger(ini, "gs", "brak", 42), 42);
}

TEST(UtilsSystem, AddressesNamesAndRandom)
{
    const std::pair<const char *, const char *> www[] = {
        {"www.example.pl", "www.example.pl"}, {"HTTP://x.pl", "HTTP://x.pl"},
        {"https://x.pl", "https://x.pl"},     {"x.pl/strona", "http://x.pl/strona"},
        {"file:///etc/passwd", "http://file:///etc/passwd"},
    };
    for (const auto &[in, out] : www)
        EXPECT_EQ(Tmysystem::WwwAddress(in), out);

    const QString host = Tmysystem::GetNetworkName();
    // The host name comes back with a capital first letter and the rest lower case; the check is
    // skipped when there is no name.
    if (!host.isEmpty()) {
        EXPECT_EQ(host.left(1), host.left(1).toUpper());
        EXPECT_EQ(host.mid(1), host.mid(1).toLower());
    }

    // When min is not below max, min is returned.
    EXPECT_EQ(Tmysystem::RandomInteger(5, 5), 5);
    EXPECT_EQ(Tmysystem::RandomInteger(5, 1), 5);
    bool seenMin = false, seenMax = false;
    // 400 draws must stay within the inclusive range 1..3 and reach both ends.
    for (int i = 0; i < 400; ++i) {
        const int r = Tmysystem::RandomInteger(1, 3);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 3);
        seenMin |= r == 1;
        seenMax |= r == 3;
    }
    EXPECT_TRUE(seenMin && seenMax);

    // Windows-1250 "ąśźĄŚŹ" and the euro sign (not in ISO-8859-2).
    EXPECT_EQ(Tmysystem::WinToIso(QByteArray("\xB9\x9C\x9F\xA5\x8C\x8F\xB3-\x80")),
              QByteArray("\xB1\xB6\xBC\xA1\xA6\xAC\xB3-?"));
}

TEST(UtilsLogic, BitsAndBooleans)
{
    // The third argument is returned for true and the second for false.
    EXPECT_EQ(TmyLogic::BoolTxt(true, "nie", "tak"), "tak");
    EXPECT_EQ(TmyLogic::BoolTxt(false, "nie", "tak"), "nie");
    // Bit 0 comes first, so 0xA0, bits 5 and 7, reads "00000101"; BinToByte is the inverse, as the
    // round trip shows.
    EXPECT_EQ(TmyLogic::ByteToBin(1), "10000000");  // bit 0 first
    EXPECT_EQ(TmyLogic::ByteToBin(0xA0), "00000101");
    EXPECT_EQ(TmyLogic::BinToByte("00000101"), 0xA0);
    for (int b : {0, 1, 77, 255})
        EXPECT_EQ(TmyLogic::BinToByte(TmyLogic::ByteToBin(quint8(b))), b);
    EXPECT_TRUE(TmyLogic::TestBit(0x8, 3));
    EXPECT_FALSE(TmyLogic::TestBit(0x8, 2));
    // Bit index 32 is beyond a 32-bit value and reads as clear.
    EXPECT_FALSE(TmyLogic::TestBit(0xFFFFFFFF, 32));
    // Setting bit 4 of 0 gives 16; clearing bit 0 of 0xFF gives 0xFE.
    EXPECT_EQ(TmyLogic::ChangeBit(0, 4, true), 16u);
    EXPECT_EQ(TmyLogic::ChangeBit(0xFF, 0, false), 0xFEu);
}

TEST(UtilsGraph, LighterAndDarkerRoundToNearest)
{
    const TColor c = RGBColor(100, 0, 255);
    EXPECT_EQ(TmyGraph::Lighter(c, 50), RGBColor(178, 128, 255));  // 77.5 and 127.5 round up
    EXPECT_EQ(TmyGraph::Darker(c, 50), RGBColor(50, 0, 127));
    EXPECT_EQ(TmyGraph::Lighter(c, 0), c);
    EXPECT_EQ(TmyGraph::Lighter(c, 100), RGBColor(255, 255, 255));
    EXPECT_EQ(TmyGraph::Darker(c, 100), RGBColor(0, 0, 0));
    // Darker by 33% keeps 67% of each channel: 6.7, 13.4 and 20.1 round to 7, 13 and 20.
    EXPECT_EQ(TmyGraph::Darker(RGBColor(10, 20, 30), 33), RGBColor(7, 13, 20));
}

TEST(UtilsGraph, GradientGrayScaleAndThumbnail)
{
    QImage img(11, 5, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        // gsHorizontal1 runs from the first colour at the left edge to the second at the right, so
        // the middle column has red 128; gsHorizontal2 puts the first colour at the centre and the
        // second at both edges.
        TmyGraph::Gradient(p, QRect(0, 0, 11, 3), RGBColor(0, 0, 0), RGBColor(255, 255, 255), gsHorizontal1);
        TmyGraph::GradientXY(p, 0, 3, 11, 5, RGBColor(255, 0, 0), RGBColor(0, 0, 255), gsHorizontal2, false);
    }
    EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(10, 1), qRgb(255, 255, 255));
    EXPECT_EQ(qRed(img.pixel(5, 1)), 128);
    EXPECT_EQ(img.pixel(5, 4), qRgb(255, 0, 0));  // centre line = first colour
    EXPECT_EQ(img.pixel(0, 4), qRgb(0, 0, 255));  // edges = second colour

    // Vertical styles: every pixel of a row alike, rows from one colour to the other.
    QImage v(4, 5, QImage::Format_RGB32);
    {
        QPainter p(&v);
        // Over 5 rows, row 2 lies halfway: 100, 50, 20.
        TmyGraph::Gradient(p, v.rect(), RGBColor(0, 0, 0), RGBColor(200, 100, 40), gsVertical1);
    }
    for (int y = 0; y < 5; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(v.pixel(x, y), v.pixel(0, y));
    EXPECT_EQ(v.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(v.pixel(0, 2), qRgb(100, 50, 20));
    EXPECT_EQ(v.pixel(0, 4), qRgb(200, 100, 40));

    QImage rgb(3, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(255, 0, 0));
    rgb.setPixel(1, 0, qRgb(0, 255, 0));
    rgb.setPixel(2, 0, qRgb(0, 0, 255));
    // GrayScale returns an RGB888 image with equal channels: pure red gives 76, green 149 and blue
    // 28.
    const QImage g = TmyGraph::GrayScale(rgb);
    EXPECT_EQ(g.format(), QImage::Format_RGB888);
    EXPECT_EQ(g.pixel(0, 0), qRgb(76, 76, 76));
    EXPECT_EQ(g.pixel(1, 0), qRgb(149, 149, 149));
    EXPECT_EQ(g.pixel(2, 0), qRgb(28, 28, 28));

    QImage src(100, 50, QImage::Format_RGB32);
    src.fill(Qt::red);
    QImage thumb(50, 50, QImage::Format_RGB32);
    // The source is drawn centred in the thumbnail, and the area it leaves uncovered, the corner
    // included, takes the given colour.
    TmyGraph::miniaturka(src, thumb, RGBColor(0, 0, 255));
    EXPECT_EQ(thumb.pixel(25, 25), qRgb(255, 0, 0));
    EXPECT_EQ(thumb.pixel(0, 0), qRgb(0, 0, 255));
}


}  // namespace
