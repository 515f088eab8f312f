/*
 * Implements the shared parts of the dialog facade, the scripted facade and the console facade.
 * Help topics and text files are read line by line with readTextLines, falling back from UTF-8 to
 * Windows-1250. Each TScriptedDialog question first records itself through rec, then takes the
 * next queued answer with next(). A null answer means cancel: LastAccepted turns false and the
 * caller's start value, or an empty text, comes back. Date dialogs also refill DT_Return.
 * TConsoleDialog overrides rec so that only messages reach the error stream; since its answers
 * list stays empty, every question gets the cancel answer.
 */
#include "services/dialogs/zephdialog.h"

#include "services/richlabel/richtext.h"
#include "services/utils/veltrax.h"
#include "services/utils/win1250.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdio>

TZephEditHooks &ZephEditHooks()
{
    // A function-local static gives one hook set for the whole program, created on first use.
    // RegisterDialogForComponents fills it, and the edit components call through it.
    static TZephEditHooks hooks;
    return hooks;
}

namespace {
// Text files of the program are Windows-1250 unless they are valid UTF-8.
QStringList readTextLines(const QString &fileName, bool *ok)
{
    QFile f(fileName);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    const QByteArray raw = f.readAll();
    // The whole file is decoded as UTF-8 first. If any sequence is invalid, the raw bytes are
    // decoded again as Windows-1250, so one file is never decoded half one way and half the other.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(raw);
    if (utf8.hasError())
        text = FromWin1250(raw);
    // The order matters: replacing "\r\n" before a lone "\r" keeps each CRLF from becoming two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece after split, so "a\nb\n" gives three pieces;
    // dropping it gives two lines. Only one piece is dropped, so a real blank last line survives.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
}  // namespace

void TZephWybory::TxtFileView(const QString &filename, const QString &wname)
{
    // A missing file, or one that fails to open, shows nothing and gives no message.
    if (!QFile::exists(filename))
        return;
    bool ok = false;
    const QStringList lines = readTextLines(filename, &ok);
    if (ok)
        StringListView(wname, lines);
}

// A "###" line starts a topic, numbered by characters 4..7: "### 12" gives mid " 12", which is
// topic 12. A header whose number does not parse ends the current topic. Other lines starting with
// '#' are skipped. Lines are joined with no separator, and a number used twice gets both sections
// joined.
QString TZeph_Dialog::FastHelpText(const QStringList &lines, int nr)
{
    QString text;
    bool inTopic = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("###"))) {
            bool ok = false;
            const int topic = line.mid(3, 4).trimmed().toInt(&ok);
            inTopic = ok && topic == nr;
            continue;
        }
        if (inTopic && !line.startsWith(QLatin1Char('#')))
            text += line;
    }
    return text;
}

void TZeph_Dialog::FastHelp(int nr, const QString &aCaption)
{
    const QString file = FastHelpFile;
    bool ok = false;
    // With an empty FastHelpFile, ok stays false, so the "Brak pliku" message shows with an empty
    // name.
    const QStringList lines = file.isEmpty() ? QStringList() : readTextLines(file, &ok);
    if (!ok) {
        OK_Stop(QStringLiteral("Brak pliku ") + RichEscape(file));
        return;
    }
    const QString text = FastHelpText(lines, nr);
    // An unknown topic, or one with no text, shows nothing and gives no message.
    if (!text.isEmpty())
        InfoBox(text, aCaption, 0xB7FFFF);  // RGB FF FF B7
}

QList<QPair<int, QString>> TZeph_Dialog::TapPopUpEntries(const QStringList &texts)
{
    QList<QPair<int, QString>> entries;
    // Each entry keeps its original index, so skipping empty texts does not renumber: ["a","","b"]
    // gives (0,"a") and (2,"b"). Texts past the 32nd are never offered.
    const int n = std::min<int>(int(texts.size()), 32);
    for (int i = 0; i < n; ++i)
        if (!texts.at(i).isEmpty())
            entries.append({i, texts.at(i)});
    return entries;
}

QString TZeph_Dialog::AnchorImages(const QString &aInfo)
{
    // The pattern takes only one digit, so "imgx12" becomes <img "idx:1"> followed by "2".
    static const QRegularExpression re(QStringLiteral("imgx([0-9])"), QRegularExpression::CaseInsensitiveOption);
    QString out = aInfo;
    out.replace(re, QStringLiteral("<img \"idx:\\1\">"));
    return out;
}

void TZeph_Dialog::RegisterDialogForComponents()
{
    // The lambdas keep a raw pointer to this facade, so it must outlive any use of the hooks, or
    // another facade must register itself in its place.
    TZeph_Dialog *d = this;
    TZephEditHooks &h = ZephEditHooks();
    h.IntCalc = [d](const QString &caption, qint64 v) {
        // MiniCalc works in double; RoundHalfEven turns its answer back into an integer.
        return RoundHalfEven(d->MiniCalc(caption, double(v)));
    };
    h.RealCalc = [d](const QString &caption, double v) { return d->MiniCalc(caption, v); };
    h.DatePick = [d](const QString &caption, const QDate &v) { return d->GetDate(caption, v); };
    h.DateTimePick = [d](const QString &caption, const QDateTime &v) { return d->GetDateTime(caption, v); };
}

// ---- TScriptedDialog

namespace {
TDLL_DTR rangeFrom(const QVariant &a)
{
    TDLL_DTR r;
    const QVariantList l = a.toList();
    // A non-list answer converts to an empty list, so it also counts as a cancel. An answer of
    // [start, stop, true] sets d_zero.
    if (a.isNull() || l.size() < 2) {
        r.abort = true;
        return r;
    }
    r.startdt = l.at(0).toDateTime();
    r.stopdt = l.at(1).toDateTime();
    r.d_zero = l.size() > 2 && l.at(2).toBool();
    return r;
}
}  // namespace

QString TScriptedDialog::GetText(const QString &StartValue, const QString &wn, const QString &, int, int, bool)
{
    rec(QStringLiteral("GetText"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return LastAccepted ? a.toString() : StartValue;
}

qint64 TScriptedDialog::GetInteger(const QString &wn, const QString &, qint64 aValue, qint64 min, qint64 max)
{
    rec(QStringLiteral("GetInteger"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    // std::clamp requires min <= max. With min 1 and max 10, a scripted 15 gives 10.
    return LastAccepted ? std::clamp<qint64>(a.toLongLong(), min, max) : aValue;
}

float TScriptedDialog::GetFloat(const QString &wn, const QString &, float aValue, double min, double max)
{
    rec(QStringLiteral("GetFloat"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return LastAccepted ? float(std::clamp(a.toDouble(), min, max)) : aValue;
}

QString TScriptedDialog::GetPassword(const QString &aValue, const QString &aHTMLCaption)
{
    Q_UNUSED(aValue)
    rec(QStringLiteral("GetPassword"), aHTMLCaption);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    // A cancel still returns a.toString(), which is empty for a null answer, matching the password
    // dialog's empty text on cancel.
    return a.toString();
}

QString TScriptedDialog::GetNewPass()
{
    rec(QStringLiteral("GetNewPass"), QString());
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return a.toString();
}

QString TScriptedDialog::GetBarCode(const QString &wn)
{
    rec(QStringLiteral("GetBarCode"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return a.toString();
}

QString TScriptedDialog::LCDKey(const QString &wn, bool)
{
    rec(QStringLiteral("LCDKey"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return a.toString();
}

double TScriptedDialog::MiniCalc(const QString &wn, double aStartValue)
{
    rec(QStringLiteral("MiniCalc"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return LastAccepted ? a.toDouble() : aStartValue;
}

double TScriptedDialog::LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax)
{
    rec(QStringLiteral("LCDCalc"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return LastAccepted ? std::clamp(a.toDouble(), aMin, aMax) : aStartValue;
}

int TScriptedDialog::LCDCalcInt(const QString &wn, int aStartValue, int aMin, int aMax)
{
    rec(QStringLiteral("LCDCalcInt"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return LastAccepted ? std::clamp(a.toInt(), aMin, aMax) : aStartValue;
}

qint64 TScriptedDialog::DGMToSec(const QString &wn, const QString &, qint64 StartSec)
{
    rec(QStringLiteral("DGMToSec"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return LastAccepted ? a.toLongLong() : StartSec;
}

QDate TScriptedDialog::GetDate(const QString &wn, const QDate &sdate)
{
    rec(QStringLiteral("GetDate"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    // DT_Return is reset first, so a stopdt or d_zero left by an earlier range dialog does not
    // linger. On cancel, startdt is the start of sdate's day.
    DT_Return = TDLL_DTR();
    DT_Return.abort = !LastAccepted;
    const QDate d = LastAccepted ? a.toDate() : sdate;
    DT_Return.startdt = d.startOfDay();
    return d;
}

QDateTime TScriptedDialog::GetDateTime(const QString &wn, const QDateTime &sdate)
{
    rec(QStringLiteral("GetDateTime"), wn);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    DT_Return = TDLL_DTR();
    DT_Return.abort = !LastAccepted;
    DT_Return.startdt = LastAccepted ? a.toDateTime() : sdate;
    return DT_Return.startdt;
}

TDLL_DTR TScriptedDialog::GetDateZ(const QString &wn, const QDate &sdate, const QDate &sdate2)
{
    rec(QStringLiteral("GetDateZ"), wn);
    TDLL_DTR r = rangeFrom(next());
    // On cancel, the caller's defaults fill start and stop, and d_zero stays false because
    // rangeFrom returns before reading it.
    if (r.abort) {
        r.startdt = sdate.startOfDay();
        r.stopdt = sdate2.startOfDay();
    }
    LastAccepted = !r.abort;
    DT_Return = r;
    return r;
}

TDLL_DTR TScriptedDialog::GetDateTimeZ(const QString &wn, const QDateTime &sdate, const QDateTime &sdate2)
{
    rec(QStringLiteral("GetDateTimeZ"), wn);
    TDLL_DTR r = rangeFrom(next());
    if (r.abort) {
        r.startdt = sdate;
        r.stopdt = sdate2;
    }
    LastAccepted = !r.abort;
    DT_Return = r;
    return r;
}

bool TScriptedDialog::GetFromYear(int aYear, bool aSelect)
{
    rec(QStringLiteral("GetFromYear"), QString::number(aYear));
    const TDLL_DTR r = rangeFrom(next());
    LastAccepted = !r.abort;
    // DT_Return is cleared before the cancel check, so a cancel leaves it empty. Without aSelect,
    // stopdt stays null even if the script gave a stop.
    DT_Return = TDLL_DTR();
    if (r.abort)
        return false;
    DT_Return.startdt = r.startdt;
    if (aSelect)
        DT_Return.stopdt = r.stopdt;
    return true;
}

int TScriptedDialog::GetMc(int aM)
{
    rec(QStringLiteral("GetMc"), QString::number(aM));
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return LastAccepted ? a.toInt() : aM;
}

QString TScriptedDialog::GetIEAdress(const QString &wNAme)
{
    rec(QStringLiteral("GetIEAdress"), wNAme);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return a.toString();
}

bool TScriptedDialog::IniEdytor(const QString &WN, const QString &, const QString &FileName, bool)
{
    rec(QStringLiteral("IniEdytor"), WN + QLatin1Char('|') + FileName);
    // LastAccepted is left untouched here, and a missing answer means false.
    return next().toBool();
}

void TScriptedDialog::StringListView(const QString &nazwa, const QStringList &s)
{
    // StringListView takes no answer, so it never shifts the answer queue.
    rec(QStringLiteral("StringListView"), nazwa + QLatin1Char('|') + s.join(QLatin1Char('\n')));
}

QString TScriptedDialog::ADVMemoEdit(const QString &s)
{
    rec(QStringLiteral("ADVMemoEdit"), s);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return a.toString();
}

QString TScriptedDialog::ADVMemoEditEx(const QString &s, const QString &aCaption, int, int, bool)
{
    rec(QStringLiteral("ADVMemoEditEx"), aCaption + QLatin1Char('|') + s);
    const QVariant a = next();
    LastAccepted = !a.isNull();
    return a.toString();
}

bool TScriptedDialog::CheckList(int, int)
{
    rec(QStringLiteral("CheckList"), check_list_set.windowname);
    const QVariant a = next();
    if (a.isNull()) {
        check_list_set.accept = false;
        return false;
    }
    const QVariantList ticks = a.toList();
    // Ticks are copied for items 0..count, limited by MaxItems and by the list's length. With
    // count 2 and ticks [true], ch[0] becomes true and ch[1] and ch[2] keep their old values.
    for (int i = 0; i <= check_list_set.count && i < Tcheck_list_set::MaxItems; ++i)
        if (i < ticks.size())
            check_list_set.ch[i] = ticks.at(i).toBool();
    check_list_set.accept = true;
    return true;
}

QString TScriptedDialog::InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj)
{
    // The text is recorded after the image tokens are converted, so a script sees the <img> form.
    // An answer of "ok" comes back as "OK".
    rec(QStringLiteral("InfoBoxAnchor"), AnchorImages(aInfo) + QLatin1Char('|') + aCaption);
    const QVariant a = next();
    if (a.isNull())
        return use_anuluj ? QStringLiteral("ANULUJ") : QStringLiteral("OK");
    return a.toString().toUpper();
}

QString TScriptedDialog::GetFolder(const QString &aDirectory, const QString &aCaption, const QString &)
{
    rec(QStringLiteral("GetFolder"), aCaption + QLatin1Char('|') + aDirectory);
    // Neither LastAccepted nor a cancel value applies here; a missing answer gives an empty
    // folder.
    return next().toString();
}

void TScriptedDialog::Balon(const QString &aName, const QString &aBody, int)
{
    rec(QStringLiteral("Balon"), aName + QLatin1Char('|') + aBody);
}

int TScriptedDialog::TapPopUp(const QStringList &texts)
{
    QStringList offered;
    for (const auto &e : TapPopUpEntries(texts))
        offered << e.second;
    rec(QStringLiteral("TapPopUp"), offered.join(QLatin1Char('|')));
    const QVariant a = next();
    if (a.isNull())
        return -1;
    const int idx = a.toInt();
    // The answer must be one of the offered original indices: for ["a","","b"], 1 gives -1 and 2
    // gives 2.
    for (const auto &e : TapPopUpEntries(texts))
        if (e.first == idx)
            return idx;
    return -1;
}

TZephUserPick TScriptedDialog::UserPick(TFibDatabase *, const QString &w_name, const QString &, const QString &,
                                        const QString &, bool)
{
    rec(QStringLiteral("UserPick"), w_name);
    TZephUserPick r;
    // A missing, null or non-list answer gives the default pick with id 0. A short list fills its
    // missing texts with empty values through value().
    const QVariantList l = next().toList();
    if (l.isEmpty())
        return r;
    r.id = l.value(0).toInt();
    r.t1 = l.value(1).toString();
    r.t2 = l.value(2).toString();
    r.t3 = l.value(3).toString();
    return r;
}

TZephDictResult TScriptedDialog::DictWindow(const TZephDictRequest &req)
{
    rec(QStringLiteral("DictWindow"), QString::number(req.typ) + QLatin1Char('|') + req.title);
    // The whole request is kept, database pointer and select included, so a test can check more
    // than the recorded number and title.
    dictRequests << req;
    TZephDictResult r;
    const QVariantList l = next().toList();
    if (l.isEmpty())
        return r;
    r.id = l.value(0).toInt();
    r.fraza = l.value(1).toString();
    r.kod = l.value(2).toString();
    r.fraza2 = l.value(3).toString();
    return r;
}

void TConsoleDialog::rec(const QString &op, const QString &text)
{
    static const QStringList kShown = {QStringLiteral("OK_Note"), QStringLiteral("OK_Info"), QStringLiteral("OK_Stop"),
                                       QStringLiteral("InfoBox"), QStringLiteral("DBError"), QStringLiteral("Message")};
    // Questions are neither printed nor added to calls, because the base rec is never reached.
    if (!kShown.contains(op))
        return;
    // Markup becomes plain text: a line break for <br>, nothing for other tags.
    QString plain = text;
    // Line breaks are handled before tags are stripped, or <br> would vanish. The '|' separators
    // that InfoBox and DBError add become new lines: InfoBox("a<br>b<b>c</b>", "T") prints "a",
    // "bc" and "T" on three lines.
    plain.replace(QRegularExpression(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption),
                  QStringLiteral("\n"));
    plain.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    plain.replace(QLatin1Char('|'), QStringLiteral("\n"));
    std::fputs(plain.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}
