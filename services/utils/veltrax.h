#pragma once
// Small stateless helpers used everywhere: time and number texts, text, files,
// system, logic and colour helpers. All number texts of the program come from
// here, so their exact output matters.
#include <QByteArray>
#include <QDateTime>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdint>

class QPainter;
class QRect;
class QImage;

// A colour as a 24-bit value with red in the low byte.
using TColor = std::uint32_t;
constexpr TColor RGBColor(int r, int g, int b) { return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16); }
constexpr int GetRValue(TColor c) { return int(c & 0xFF); }
constexpr int GetGValue(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(TColor c) { return int((c >> 16) & 0xFF); }

// Rounds to the nearest integer, halves to the even neighbour (the program's
// rule wherever a value becomes an integer).
qint64 RoundHalfEven(double v);

enum TGradientStyle {
    gsHorizontal1, gsHorizontal2, gsHorizontal3, gsVertical1, gsVertical2, gsVertical3,
    gsElliptic1, gsElliptic2, gsElliptic3, gsRectangle, gsDiamond1, gsDiamond2, gsTopLeft, gsTopRight
};

// Date-times: a null QDateTime stands for the value 0 of the original date-time type.
class Tmytime {
public:
    static QString SecToGMS(double s);
    static QString SecTcDGM(double s);
    static QString SecTcDGM2(double s);
    static qint64 SekundOdDo(const QDateTime &t1, const QDateTime &t2);
    static float LhToLh(double sec);
    static QString LhToLhStr(double sec);
    static QString TimeToGM(const QDateTime &t);
    static QString DateToDM(const QDateTime &t);
    static QString DateFileName(const QDateTime &t, bool sec);
    static QString date_time_code(const QDateTime &dt);
    static QDateTime decode_date_time(const QString &sx);
    static QString TTostr(const QDateTime &dt);
    static int Dni_w_miesiacu(int mc, int rok);
    static int Rok(const QDateTime &t);
    static int Mies(const QDateTime &t);
    static int Dzien(const QDateTime &t);
    static int Godzina(const QDateTime &t);
    static int Minuta(const QDateTime &t);
    // Returns `def` for numbers outside 1..12 ("leaves the result unchanged").
    static QString MiesiacAsString(int nr, const QString &def = QString());
    static QString DzienT(int d);       // 1 = Sunday .. 7 = Saturday
    static QString DzienTshort(int d);
    static QString DateToDzienT(const QDate &d);
    static int DayOfWeek(const QDate &d);  // 1 = Sunday .. 7 = Saturday
    static int DniOdDoTeraz(const QDate &d);
    static int DniOdTerazDo(const QDate &d);
    static QDateTime RokMcToDate(int rok, int mc);
    static bool GMwZakresie(int G, int M, int OdG, int OdM, int DoG, int DoM);
    static bool CzasWZakresie(const QDateTime &t, int OdG, int OdM, int DoG, int DoM);
    static QString CzasToStr(const QDateTime &aDT, int Styl);
    // The program's display formats: short date "yyyy-mm-dd", long time "hh:nn:ss".
    static QString DateStr(const QDate &d);
    static QString TimeStr(const QTime &t);
    static QString DateTimeStr(const QDateTime &dt);  // date + " " + time
};

class Tmysystem {
public:
    static float procent(qint64 calosc, qint64 czesc);
    static float procentf(double calosc, double czesc);
    static float procentp(double calosc, double procent);
    static QString MojKatalog();
    static QString PodKatalog(const QString &katalog);
    static bool odpal(const QString &filename);
    static bool odpalzparametrami(const QString &filename, const QStringList &params, const QString &cdir);
    static bool odpalwww(const QString &adress);
    static QString WwwAddress(const QString &adress);  // the address odpalwww opens
    static QString GetNetUser();
    static QString GetNetworkName();
    static int RandomInteger(int RandMin, int RandMax);
    static QByteArray WinToIso(const QByteArray &win1250);
    // Waits dsec x 100 ms while processing events.
    static void WaitWithProcess(int dsec);
};

class TmyStr {
public:
    // Delphi-style number patterns ("#00.00%", "# ### ##0", "0.##", "#,##0.00" ...),
    // decimal separator ".", thousands separator " ", leading spaces removed.
    static QString MyFormatFloat(const QString &aFormat, double aValue);
    static QString BezSpacji(const QString &s);
    static QString BezSpacjiZLewej(const QString &s);
    static QString BezSpacjiZPrawej(const QString &s);
    static QString MyStringReplace(const QString &str, const QString &oldS, const QString &newS);
    static QString StrBefore(const QString &SubStr, const QString &S);
    static QString StrAfter(const QString &SubStr, const QString &S);
    static QString StrLeft(const QString &s, int n);
    static QString StrRestOf(const QString &s, int n);  // from 1-based position n to the end
    static bool IsCharInString(QChar c, const QString &s);
    static int CountCharInStr(QChar c, const QString &s);
    static int WordInString(const QString &s, QChar ds);
    static QString FirstWord(const QString &s);
    static QString WywalOstatniZnak(const QString &s, QChar znak);
    static QString DeleteLineBreaks(const QString &s);
    static QString DeleteSubStringInString(const QString &sub, const QString &s);
    static bool CharIsAlpha(QChar c);
    static bool StrIsAlpha(const QString &s);
    static bool StrIsRealAlpha(const QString &s);
    static bool CharIsHex(QChar c);
    static bool StrIsHex(const QString &s);
    static QStringList SL_Sort_RemoveDuplicate(const QStringList &l);
    static QString WywalOgonki(const QString &s);
};

class Tmyfile {
public:
    static QString f_MojeDokumenty();
    static QString f_DaneAplikacji();
    static QString f_FolderTemp();
    // A standard folder, always ending with "/".
    static QString GetSpecialFolderPath(QStandardPaths::StandardLocation loc);
    static QString ForceBackslash(const QString &path);  // ensures a trailing "/" (empty stays empty)
    static QString WymienPlikWSciezce(const QString &path, const QString &newfile);
    static QString MakeValidFileName(const QString &s);
    static qint64 RozmiarPliku(const QString &fn);
    static qint64 RozmiarKatalogu(const QString &dir, bool subdir);
    static void KasujzKatalogu(const QString &dir);
    static QString BajtyToStr(qint64 b);
    static bool SetFileDate(const QString &fn, const QDateTime &dt);
    static bool IniReadBool(const QString &file, const QString &section, const QString &key, bool def);
    static int IniReadInteger(const QString &file, const QString &section, const QString &key, int def);
    static QString IniReadString(const QString &file, const QString &section, const QString &key, const QString &def);
    static void IniWriteBool(const QString &file, const QString &section, const QString &key, bool v);
    static void IniWriteInteger(const QString &file, const QString &section, const QString &key, int v);
    static void IniWriteString(const QString &file, const QString &section, const QString &key, const QString &v);
};

class TmyLogic {
public:
    static QString BoolTxt(bool v, const QString &falsetxt, const QString &truetxt);
    static QString ByteToBin(quint8 b);
    static quint8 BinToByte(const QString &s);
    static bool TestBit(quint32 n, int nrbit);
    static quint32 ChangeBit(quint32 n, int nr, bool state);
};

class TmyGraph {
public:
    static TColor Lighter(TColor Color, int Percent);
    static TColor Darker(TColor Color, int Percent);
    static void Gradient(QPainter &can, const QRect &r, TColor ColFrom, TColor ColTo, TGradientStyle Style);
    static void GradientXY(QPainter &can, int x1, int y1, int x2, int y2, TColor ColFrom, TColor ColTo,
                           TGradientStyle Style, bool aFrame);
    static QImage GrayScale(const QImage &img);
    // Draws src scaled to fit DoImage (aspect ratio kept, centred) on a background bg.
    static void miniaturka(const QImage &src, QImage &DoImage, TColor bg);
    static bool FileExistAndGraph(const QString &path);
    static TColor randomcolor();
};

