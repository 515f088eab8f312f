/*
 * Holds the rounding rule used across the helpers, together with the system, percentage and bit
 * helpers. The helpers cover percentages, the program folder and its subfolders, and opening
 * files, programs and web addresses. They also read user and host names, draw random integers,
 * convert code pages, wait while processing events and turn bits into text and back. None of them
 * keeps state between calls. The time texts also use RoundHalfEven.
 */
#include "services/utils/veltrax.h"


#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QSysInfo>
#include <QThread>
#include <QUrl>
#include <cmath>
#include <limits>

// Values beyond ±9.2e18 are clamped to the qint64 limits, because converting a larger double is
// undefined. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is
// -3, which is odd, so the result is -2. NaN gives 0.
qint64 RoundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    const double f = std::floor(v);
    const double diff = v - f;
    double r = f;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0))
        r = f + 1.0;
    return qint64(r);
}

// ---- Tmysystem -------------------------------------------------------------

float Tmysystem::procent(qint64 calosc, qint64 czesc)
{
    // A zero total gives 0. For total 8 and part 3 the result is 300 / 8 = 37.5.
    if (calosc == 0)
        return 0.0f;
    qint64 p = 0;
    // If part x 100 overflows qint64, the result is 0.
    if (__builtin_mul_overflow(czesc, qint64(100), &p))
        return 0.0f;
    // Divided in extended precision, then rounded once to single.
    return float(static_cast<long double>(p) / static_cast<long double>(calosc));
}

float Tmysystem::procentf(double calosc, double czesc)
{
    // Unlike procent, this works in single precision throughout, and the zero test is made after
    // narrowing to float.
    const float c = float(calosc);
    if (c == 0.0f)
        return 0.0f;
    const float p = float(czesc) * 100.0f;
    return p / c;
}

float Tmysystem::procentp(double calosc, double procent)
{
    const float c = float(calosc);
    if (c == 0.0f)
        return 0.0f;
    // Returns procent percent of calosc: 200 and 15 give 30.
    const float q = c / 100.0f;
    return q * float(procent);
}

QString Tmysystem::MojKatalog()
{
    // The environment variable overrides the program folder, and either way the result ends with
    // '/'.
    const QString env = qEnvironmentVariable("ORBANTA_PROGRAM_DIR");
    if (!env.isEmpty())
        return env.endsWith(QLatin1Char('/')) ? env : env + QLatin1Char('/');
    // applicationDirPath needs an application object, so without one the current directory is
    // used.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString Tmysystem::PodKatalog(const QString &katalog) { return MojKatalog() + katalog + QLatin1Char('/'); }

bool Tmysystem::odpal(const QString &filename)
{
    if (filename.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filename).absoluteFilePath()));
}

bool Tmysystem::odpalzparametrami(const QString &filename, const QStringList &params, const QString &cdir)
{
    if (filename.isEmpty())
        return false;
    // The program and its arguments go to the system as a list: no shell sees them.
    return QProcess::startDetached(filename, params, cdir);
}

QString Tmysystem::WwwAddress(const QString &adress)
{
    const QString low = adress.toLower();
    if (low.startsWith(QLatin1String("www")) || low.startsWith(QLatin1String("http://"))
        || low.startsWith(QLatin1String("https://")))
        return adress;
    return QStringLiteral("http://") + adress;
}

bool Tmysystem::odpalwww(const QString &adress)
{
    QString a = WwwAddress(adress.trimmed());
    if (a.startsWith(QLatin1String("www"), Qt::CaseInsensitive))  // the browser needs a scheme
        a.prepend(QStringLiteral("http://"));
    const QUrl url(a, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

QString Tmysystem::GetNetUser()
{
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty())
        u = qEnvironmentVariable("USERNAME");
    return u;
}

QString Tmysystem::GetNetworkName()
{
    QString n = QSysInfo::machineHostName().toLower();
    if (!n.isEmpty())
        n[0] = n.at(0).toUpper();
    return n;
}

int Tmysystem::RandomInteger(int RandMin, int RandMax)
{
    if (RandMax <= RandMin)
        return RandMin;
    // bounded excludes its upper end, hence the + 1. The bounds are widened to qint64 so that
    // RandMax at the int maximum does not overflow, and the result includes both ends.
    return int(QRandomGenerator::global()->bounded(qint64(RandMin), qint64(RandMax) + 1));
}

// Decodes the whole text, then encodes it one character at a time. A character with no single
// ISO-8859-2 byte therefore becomes '?' and does not spoil the rest.
QByteArray Tmysystem::WinToIso(const QByteArray &win1250)
{
    const QString text = QStringDecoder("windows-1250").decode(win1250);
    QStringEncoder enc("ISO-8859-2", QStringConverter::Flag::Stateless);
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        // ASCII is the same in both code pages and is copied directly.
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        enc.resetState();
        const QByteArray b = enc.encode(QStringView(&c, 1));
        out.append(enc.hasError() || b.size() != 1 ? QByteArray("?") : b);
    }
    return out;
}

void Tmysystem::WaitWithProcess(int dsec)
{
    // dsec counts tenths of a second, so 5 waits 500 ms; a negative value counts as 0.
    QDeadlineTimer deadline(qint64(std::max(dsec, 0)) * 100);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Sleeps at most 10 ms between event passes and never past the deadline.
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(deadline.remainingTime(), 0)));
    }
}

// ---- TmyLogic --------------------------------------------------------------

QString TmyLogic::BoolTxt(bool v, const QString &falsetxt, const QString &truetxt) { return v ? truetxt : falsetxt; }

QString TmyLogic::ByteToBin(quint8 b)
{
    // Bit 0 comes first, so 6 gives "01100000"; BinToByte reads this layout back.
    QString s(8, QLatin1Char('0'));
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            s[i] = QLatin1Char('1');
    return s;
}

quint8 TmyLogic::BinToByte(const QString &s)
{
    quint8 b = 0;
    // Reads at most the first eight characters, and any character other than '1' is a zero bit.
    for (int i = 0; i < 8 && i < s.size(); ++i)
        if (s.at(i) == QLatin1Char('1'))
            b |= quint8(1u << i);
    return b;
}

bool TmyLogic::TestBit(quint32 n, int nrbit)
{
    // Shifts by 32 or more are undefined, so bit numbers outside 0..31 give false; ChangeBit
    // returns n unchanged for them.
    if (nrbit < 0 || nrbit > 31)
        return false;
    return (n >> nrbit) & 1u;
}

quint32 TmyLogic::ChangeBit(quint32 n, int nr, bool state)
{
    if (nr < 0 || nr > 31)
        return n;
    return state ? (n | (1u << nr)) : (n & ~(1u << nr));
}
