/*
 * Writes events to and reads them from the database table log1, keeps local mini-logs numbered 1
 * to 4 inside one binary file, and loads, saves and applies crash-reporter settings. Each mini-log
 * block holds an array of 8-byte Delphi-style timestamps followed by length-prefixed Win-1250 text
 * records, newest first. Every mini-log write reads the whole file, shifts one block in memory and
 * saves the whole file again. Eureka_ReportPath computes and caches Eureka_log_Path, which
 * Eureka_ConfigText and Eureka_LogView read, so it has to run (Eureka_Start calls it) before those
 * can show a path.
 */
#include "services/log/zephlog.h"

#include "services/config/zephconfig.h"
#include "services/config/zephini.h"
#include "services/crash/crashhandler.h"
#include "services/db/fibdb.h"
#include "services/dialogs/zephdialog.h"
#include "services/utils/ostatniblad.h"
#include "services/utils/win1250.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <cstring>
#include <stdexcept>

TZeph_Log::TZeph_Log(TFibDatabase *db, TZephConfig *cfg) : DB(db), CFG(cfg) {}

TZeph_Log::~TZeph_Log() = default;

bool TZeph_Log::DoLogu1(int typ, const QString &user, const QString &ev)
{
    // No database or no connection returns false without trying; a database error also returns
    // false, so callers learn only success or failure.
    if (!DB || !DB->Connected())
        return false;
    try {
        TFibUnitOfWork uow(*DB);
        TFibQuery q(uow);
        q.SQL = QStringList{QStringLiteral("Insert into log1 ( te,usr,ev) Values ( :te,:usr,:ev)")};
        q.SetParam(QStringLiteral("te"), typ);
        q.SetParam(QStringLiteral("usr"), user.left(50));
        q.SetParam(QStringLiteral("ev"), ev.left(200));
        q.ExecQuery();
        q.Close();
        // The commit happens only after the insert has run; an exception skips it.
        uow.Commit();
        return true;
    } catch (const EFibError &) {
        return false;
    }
}

QList<TLog1Row> TZeph_Log::ReadLog1(int limit) const
{
    QList<TLog1Row> rows;
    if (!DB || !DB->Connected())
        return rows;
    // The transaction only reads, so it is rolled back rather than committed, on both the normal
    // and the error path.
    TFibTransaction tr(DB, TFibTrKind::Read);
    TFibQuery q(DB, &tr);
    try {
        // The first (?) parameter takes limit, and descending id order puts the newest rows first.
        q.SQL = QStringList{QStringLiteral("select first (?) id, czas, te, usr, ev from log1 order by id desc")};
        q.SetParamAt(0, limit);
        q.ExecQuery();
        while (!q.Eof()) {
            rows.append(TLog1Row{q.AsInteger(QStringLiteral("id")), q.FieldByName(QStringLiteral("czas")).toDateTime(),
                                 q.AsInteger(QStringLiteral("te")), q.AsString(QStringLiteral("usr")),
                                 q.AsString(QStringLiteral("ev"))});
            q.Next();
        }
        q.Close();
        tr.Rollback();
    } catch (const EFibError &e) {
        q.Close();
        tr.Rollback();
        // Rows read before the error stay in the returned list; the error is only traced.
        FibTrace(QStringLiteral("ReadLog1"), e);
    }
    return rows;
}

QString TZeph_Log::TypeName(int te) const
{
    // Names cover types 1..20 and no more than Log1Set.pozycji; any other type, or one with an
    // empty name, shows as its number, so 25 gives "25".
    if (te >= 1 && te <= 20 && te <= Log1Set.pozycji && !Log1Set.name[te].isEmpty())
        return Log1Set.name[te];
    return QString::number(te);
}

// ---------------------------------------------------------------------------
// Mini-log

QString TZeph_Log::programName() const
{
    // Falls back to the executable's base name, so a program file app.exe gives app.
    return ProgramName.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() : ProgramName;
}

QString TZeph_Log::folder() const
{
    QString dir;
    if (mini_log_local)
        dir = CFG && !CFG->ProgramDir.isEmpty() ? CFG->ProgramDir : QCoreApplication::applicationDirPath();
    else
        dir = CFG ? CFG->A.path_user_folder : QString();
    // An empty folder stays empty, so file names built on it are relative to the current
    // directory.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString TZeph_Log::Minilog_File(bool ex) const
{
    // With ex false only the folder is returned, which LocalMiniLogAsTxt uses as the base for
    // relative names.
    return ex ? folder() + programName() + QStringLiteral(".klg") : folder();
}

QString TZeph_Log::Minilog_File_TXT(int nr) const
{
    // For example, folder /data/, program app and nr 2 give /data/app_2.txt.
    return folder() + programName() + QLatin1Char('_') + QString::number(nr) + QStringLiteral(".txt");
}

double TZeph_Log::ToDelphiTime(const QDateTime &t)
{
    static const QDate epoch(1899, 12, 30);
    // The value is the day count from the epoch plus the fraction of the day elapsed: two days
    // after the epoch at 18:00 gives 2 + 0.75 = 2.75.
    return double(epoch.daysTo(t.date())) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime TZeph_Log::FromDelphiTime(double d)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 days = qint64(std::floor(d));
    // The fraction is turned back into whole milliseconds with rounding, so 2.75 gives day 2 plus
    // 64 800 000 ms.
    const int ms = int(std::llround((d - double(days)) * 86400000.0));
    return QDateTime(epoch.addDays(days), QTime(0, 0)).addMSecs(ms);
}

QByteArray TZeph_Log::readFile() const
{
    const QString name = Minilog_File(true);
    if (!QFile::exists(name))
        return QByteArray(kMiniFileSize, '\0');
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Nie można odczytać pliku %1: %2").arg(name, f.errorString()).toStdString());
    const QByteArray b = f.readAll();
    // A file of another size is not ours to overwrite.
    if (b.size() != kMiniFileSize)
        throw std::runtime_error(
            QStringLiteral("Plik %1 ma %2 bajtów zamiast %3").arg(name).arg(b.size()).arg(kMiniFileSize).toStdString());
    return b;
}

namespace {

void checkNr(int nr)
{
    if (nr < 1 || nr > 4)
        throw std::out_of_range("mini-log number outside 1..4");
}

double timeAt(const char *p)
{
    // The eight bytes are read as little-endian on any host and then reinterpreted as a double;
    // memcpy avoids unaligned or type-punned access.
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void putTime(char *p, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    qToLittleEndian(bits, p);
}

}  // namespace

void TZeph_Log::AddLocalMiniLog(int Nr, const QString &Ev)
{
    checkNr(Nr);
    QByteArray block = readFile();
    // Block Nr starts at (Nr - 1) * kMiniLogSize; inside it the timestamps come first, then text
    // records of kMiniText + 1 bytes each.
    char *log = block.data() + (Nr - 1) * kMiniLogSize;
    char *times = log;
    char *texts = log + kMiniEntries * 8;
    constexpr int rec = kMiniText + 1;
    // Entry k becomes entry k + 1; entry 500 drops out.
    std::memmove(times + 8, times, size_t(kMiniEntries - 1) * 8);
    // memmove is required because the source and destination ranges overlap.
    std::memmove(texts + rec, texts, size_t(kMiniEntries - 1) * rec);
    putTime(times, ToDelphiTime(Now()));
    // The text is cut to kMiniText characters and cut again to kMiniText bytes after encoding, so
    // it fits the record.
    const QByteArray text = ToWin1250(Ev.left(kMiniText)).left(kMiniText);
    // The record is cleared first so that bytes left from the previous entry 0 past the new text
    // become zero.
    std::memset(texts, 0, rec);
    texts[0] = char(quint8(text.size()));
    std::memcpy(texts + 1, text.constData(), size_t(text.size()));

    const QString name = Minilog_File(true);
    // The folder is created if it is absent. QSaveFile writes to a temporary file and replaces the
    // target only on commit, so a failed write leaves the old file in place.
    QDir().mkpath(QFileInfo(name).absolutePath());
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(block) != block.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1: %2").arg(name, f.errorString()).toStdString());
}

QList<TMiniLogEntry> TZeph_Log::ReadLocalMiniLog(int Nr) const
{
    checkNr(Nr);
    const QByteArray block = readFile();
    const char *log = block.constData() + (Nr - 1) * kMiniLogSize;
    const char *texts = log + kMiniEntries * 8;
    QList<TMiniLogEntry> r;
    r.reserve(kMiniEntries);
    for (int i = 0; i < kMiniEntries; ++i) {
        const char *t = texts + i * (kMiniText + 1);
        // The length byte is capped at kMiniText so that a damaged byte cannot read beyond the
        // record.
        const int len = std::min(int(quint8(t[0])), kMiniText);
        r.append(TMiniLogEntry{timeAt(log + i * 8), FromWin1250(t + 1, len)});
    }
    return r;
}

QString TZeph_Log::LocalMiniLogAsTxt(int Nr, const QString &Fname)
{
    // A whole path (the viewer's "Zapisz jako tekst") is taken as it stands.
    const QString target = Fname.isEmpty()              ? Minilog_File_TXT(Nr)
                           : QDir::isAbsolutePath(Fname) ? Fname
                                                         : Minilog_File(false) + Fname;
    QString out;
    for (const TMiniLogEntry &e : ReadLocalMiniLog(Nr)) {
        // Slots with empty text, such as those never written, are left out of the output.
        if (e.text.isEmpty())
            continue;
        // Each line is the converted time, " > " and the text, newest first; the file is written
        // as UTF-8, not Win-1250.
        out += Tmytime::CzasToStr(FromDelphiTime(e.time), 2) + QStringLiteral(" > ") + e.text + QLatin1Char('\n');
    }
    QSaveFile f(target);
    const QByteArray bytes = out.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Nie można zapisać pliku %1: %2").arg(target, f.errorString()).toStdString());
    // Returns the path actually used, which differs from Fname when the name was empty or
    // relative.
    return target;
}

// ---------------------------------------------------------------------------
// Crash-reporter settings

namespace {
const QString kEureka = QStringLiteral("EurekaSets");
}

void TZeph_Log::Eureka_LoadConfig(const TZephIniFile &ini)
{
    TEurekaSet &e = Eureka_Set;
    // Out-of-range modes are clamped, so lmode 9 becomes 4 and mailmode -1 becomes 0. The defaults
    // are mode 1, port 25 and a freeze time of 20, which is never below 1.
    e.PathMode = quint8(std::clamp(ini.ReadInteger(kEureka, QStringLiteral("lmode"), 1), 0, 4));
    e.UserPath = ini.ReadString(kEureka, QStringLiteral("userpath"), QString());
    e.Mail_Mode = quint8(std::clamp(ini.ReadInteger(kEureka, QStringLiteral("mailmode"), 0), 0, 2));
    e.Mail_atarget = ini.ReadString(kEureka, QStringLiteral("mail"), QString());
    e.Mail_adress = ini.ReadString(kEureka, QStringLiteral("smail"), QString());
    e.Mail_port = ini.ReadInteger(kEureka, QStringLiteral("port"), 25);
    e.Mail_host = ini.ReadString(kEureka, QStringLiteral("host"), QString());
    e.Mail_login = ini.ReadString(kEureka, QStringLiteral("login"), QString());
    e.freeze_on = ini.ReadBool(kEureka, QStringLiteral("freeze"), false);
    e.time_freze = std::max(1, ini.ReadInteger(kEureka, QStringLiteral("freezetime"), 20));
    e.maker_mail = ini.ReadString(kEureka, QStringLiteral("makermail"), QString());
}

void TZeph_Log::Eureka_SaveConfig(TZephIniFile &ini) const
{
    const TEurekaSet &e = Eureka_Set;
    // Fields are written under the same keys that Eureka_LoadConfig reads.
    ini.WriteInteger(kEureka, QStringLiteral("lmode"), e.PathMode);
    ini.WriteString(kEureka, QStringLiteral("userpath"), e.UserPath);
    ini.WriteInteger(kEureka, QStringLiteral("mailmode"), e.Mail_Mode);
    ini.WriteString(kEureka, QStringLiteral("mail"), e.Mail_atarget);
    ini.WriteString(kEureka, QStringLiteral("smail"), e.Mail_adress);
    ini.WriteInteger(kEureka, QStringLiteral("port"), e.Mail_port);
    ini.WriteString(kEureka, QStringLiteral("host"), e.Mail_host);
    ini.WriteString(kEureka, QStringLiteral("login"), e.Mail_login);
    ini.WriteBool(kEureka, QStringLiteral("freeze"), e.freeze_on);
    ini.WriteInteger(kEureka, QStringLiteral("freezetime"), e.time_freze);
    ini.WriteString(kEureka, QStringLiteral("makermail"), e.maker_mail);
    // A password written there by an older version goes.
    ini.DeleteKey(kEureka, QStringLiteral("pass"));
}

QString TZeph_Log::Eureka_ReportPath()
{
    const QString file = programName() + QStringLiteral("_Log_Error.elf");
    QString dir;
    switch (Eureka_Set.PathMode) {
    // Mode 0 means no report file: the cached path is cleared, and the empty result makes
    // Eureka_Start skip creating a folder.
    case 0: Eureka_log_Path.clear(); return QString();
    case 1: dir = CFG ? CFG->A.path_user_folder : QString(); break;
    case 2: dir = CFG && !CFG->ProgramDir.isEmpty() ? CFG->ProgramDir : QCoreApplication::applicationDirPath(); break;
    case 3: dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    // Modes 4 and above use UserPath as a prefix, with the suffix appended directly and no
    // separator or program name added.
    default: Eureka_log_Path = Eureka_Set.UserPath + QStringLiteral("_Log_Error.elf"); return Eureka_log_Path;
    }
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // Modes 1 to 3 give the folder plus the program name, for example /data/app_Log_Error.elf, and
    // the result is also cached for the viewers.
    Eureka_log_Path = dir + file;
    return Eureka_log_Path;
}

QString TZeph_Log::Eureka_ConfigText(bool installed, bool active) const
{
    const TEurekaSet &e = Eureka_Set;
    QString h = installed ? QStringLiteral("<b>System raportowania zainstalowany</b><br><br>")
                          : QStringLiteral("<b>System raportowania nie zainstalowany</b><br><br>");
    h += active ? QStringLiteral("<b>System raportowania załaczony</b><br><br>")
                : QStringLiteral("<b>System raportowania wyłaczony</b><br><br>");
    h += QStringLiteral("<b>Konfiguracja systemu raportowania błędów EUREKA</b><br>");
    QString place;
    switch (e.PathMode) {
    case 0: place = QStringLiteral("Nie zapisuj pliku logu"); break;
    case 1:
        // Paths and addresses taken from settings are HTML-escaped so that they show as text
        // inside the markup.
        place = QStringLiteral("W katalogu danych aplikacji: (") + (CFG ? CFG->A.path_user_folder : QString()).toHtmlEscaped()
                + QLatin1Char(')');
        break;
    case 2: place = QStringLiteral("W katalogu aplikacji"); break;
    case 3: place = QStringLiteral("W katalogu Moje Dokumenty"); break;
    default: place = QStringLiteral("W katalogu użykownika: ") + e.UserPath.toHtmlEscaped(); break;
    }
    h += QStringLiteral("Lokalizacja pliku logu:<IND x=\"200\"><font color=\"clblue\">") + place
         + QStringLiteral("</font><br>");
    QString mail;
    switch (e.Mail_Mode) {
    case 0: mail = QStringLiteral("Nie wysyłaj"); break;
    case 1: mail = QStringLiteral("Wyślij do producenta"); break;
    default: mail = QStringLiteral("Wyślij na adres : ") + e.Mail_atarget.toHtmlEscaped(); break;
    }
    h += QStringLiteral("Wysyłanie raportu pocztą email:  <IND x=\"200\"><font color=\"clblue\">") + mail
         + QStringLiteral("</font><br><br>");
    // The sender address is listed only when mail goes to a custom address.
    if (e.Mail_Mode == 2)
        h += QStringLiteral("<IND x=\"30\">wyślij z adresu: <IND x=\"200\"><font color=\"clblue\">")
             + e.Mail_adress.toHtmlEscaped() + QStringLiteral("</font><br><br>");
    // Shows the path cached by the last Eureka_ReportPath call, which is empty before any such
    // call.
    h += Eureka_log_Path.toHtmlEscaped();
    return h;
}

void TZeph_Log::Eureka_Start()
{
    TCrashSetup setup;
    setup.reportPath = Eureka_ReportPath();
    if (!setup.reportPath.isEmpty())
        QDir().mkpath(QFileInfo(setup.reportPath).absolutePath());
    // The configured application name takes precedence over programName.
    setup.programName = CFG && !CFG->S.AppName.isEmpty() ? CFG->S.AppName : programName();
    setup.version = Version;
    // The addresses of the error fields are handed over rather than copies, and null is passed
    // when Blad is null.
    setup.esql = Blad ? &Blad->esql : nullptr;
    setup.ecmt = Blad ? &Blad->ecmt : nullptr;
    setup.info = eureka_info;
    crash::Install(setup);
}

bool TZeph_Log::Eureka_Installed() const
{
    return crash::Installed();
}

bool TZeph_Log::Eureka_Active() const
{
    return crash::Active();
}

bool TZeph_Log::Eureka_SetActive(bool s)
{
    // Returns false when no handler is installed; otherwise it returns the requested state.
    if (!crash::Installed())
        return false;
    crash::SetActive(s);
    return s;
}

void TZeph_Log::Eureka_AntiFreze(bool s, int time, QObject *ui)
{
    // The old watcher is destroyed first, so at most one runs; disabling it or passing a null ui
    // leaves none.
    m_freeze.reset();
    if (s && ui)
        m_freeze = std::make_unique<TFreezeWatch>(ui, time);
}

void TZeph_Log::Eureka_ViewConfig(TZeph_Dialog &D) const
{
    D.InfoBox(Eureka_ConfigText(Eureka_Installed(), Eureka_Active()), QStringLiteral("Eureka Log"),
              RGBColor(255, 255, 255));
}

void TZeph_Log::Eureka_LogView(TZeph_Dialog &D) const
{
    // Nothing is shown when no path is cached or the report file does not exist.
    if (Eureka_log_Path.isEmpty() || !QFile::exists(Eureka_log_Path))
        return;
    D.StringListView(Eureka_log_Path, crash::ReadableReport(Eureka_log_Path).split(QLatin1Char('\n')));
}

void TZeph_Log::Eureka_Error(const QString &ev) const
{
    // Always throws, carrying ev as the message.
    throw std::runtime_error(ev.toStdString());
}
