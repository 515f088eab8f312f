#pragma once
// The dialog facade: every message and small question to the user goes
// through it. The Qt implementation (services/ui/qtdialog.h) shows the
// program's own dialogs; the scripted one answers from a script and records
// what was asked (tests, the command line).
//
// Texts of messages, captions marked "HTML" and InfoBoxAnchor are rich-label
// markup (services/richlabel). Input dialogs set LastAccepted, so a caller
// can tell a cancel from an entry equal to the start value.
#include "services/photo/zephfoto.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>

class TFibDatabase;

// Result of the date and range dialogs (a null date-time stands for 0).
struct TDLL_DTR {
    QDateTime startdt;
    QDateTime stopdt;
    bool abort = false;
    bool d_zero = false;  // the user chose "no date"
};

// Input and result of CheckList: items 0..count (count = -1: empty list).
struct Tcheck_list_set {
    static constexpr int MaxItems = 501;
    int count = -1;
    QString windowname;
    QString htmltxt;
    std::array<QString, MaxItems> names;
    std::array<bool, MaxItems> ch{};
    bool accept = false;
    void clear() { *this = Tcheck_list_set(); }
};

// The user picker's answer: id > 0 is the chosen user; texts: surname,
// first name, "job department".
struct TZephUserPick {
    int id = 0;
    QString t1;
    QString t2;
    QString t3;
};

// What the dictionary window needs (one dictionary of zeph_dict, or the old
// table slownik, or a caller-given select).
struct TZephDictRequest {
    TFibDatabase *db = nullptr;  // null = the main database
    int typ = 1;                 // dictionary number 1..50
    QString title;               // window caption
    QString c_name;              // caption of the phrase column
    QString c_k_name;            // caption of the code column (empty: column hidden)
    QString c_u_name;            // caption of the notes column (empty: column hidden)
    bool master_edit = false;    // entries may be added, changed and deleted
    bool old_table = false;      // table slownik (id, typ, fraza) instead of zeph_dict
    int master_id = 0;           // > 0: only entries whose id_o is master_id (two-level picker)
    // GetSql: a select written by the program (never by the user), the names
    // of its id and phrase columns; the window then only picks.
    QString sql;
    QString fkFname;
    QString ffFname;
};

struct TZephDictResult {
    int id = 0;  // 0 = nothing chosen
    QString fraza;
    QString kod;
    QString fraza2;  // category phrase of the two-level picker
};

// Hooks of the edit components (calculator and date pickers), set by
// RegisterDialogForComponents.
struct TZephEditHooks {
    std::function<qint64(const QString &caption, qint64 value)> IntCalc;
    std::function<double(const QString &caption, double value)> RealCalc;
    std::function<QDate(const QString &caption, const QDate &value)> DatePick;
    std::function<QDateTime(const QString &caption, const QDateTime &value)> DateTimePick;
};
TZephEditHooks &ZephEditHooks();

using TDialogColor = std::uint32_t;  // 0x00BBGGRR, as TColor

// Messages and yes/no questions (texts are rich-label markup): what a
// component outside the windows may say to the user or ask them. Such a
// component is given this, never the whole facade.
class TZephKomunikaty {
public:
    virtual ~TZephKomunikaty() = default;

    virtual void OK_Note(const QString &I) = 0;
    virtual void OK_Info(const QString &I) = 0;
    virtual void OK_Stop(const QString &I) = 0;
    // Red marks a question whose "Tak" destroys or overrides something
    // (deleting, blocking, running a destructive script): Enter answers it
    // "Nie", so a slip of the hand changes nothing.
    virtual bool YesNo(const QString &Q, bool Red) = 0;
    static bool YesNoEnterAnswer(bool Red) { return !Red; }
    void BoolState_Note(bool state, const QString &StrFalse, const QString &StrTrue)
    {
        OK_Note(state ? StrTrue : StrFalse);
    }
    virtual void InfoBox(const QString &aInfo, const QString &aCaption, TDialogColor aColor) = 0;
    // The database error report: title, database name, error text, settings file.
    virtual void DBError(const QString &WN, const QString &aBaseName, const QString &aError,
                         const QString &aIniFile) = 0;
    // A plain message box (failed selects); the text is not markup.
    virtual void PlainMessage(const QString &text) = 0;
    virtual void Balon(const QString &aName, const QString &aBody, int zTime) = 0;
};

// Pickers, input dialogs, editors and viewers: what the windows ask of the
// user (and a component that lets the user choose, given this).
class TZephWybory {
public:
    virtual ~TZephWybory() = default;

    TDLL_DTR DT_Return;           // last result of a date dialog
    Tcheck_list_set check_list_set;
    bool LastAccepted = false;    // the last input dialog was accepted

    // ---- Input dialogs
    // styl: 0 any text, 1 upper case, 2 lower case, 3 digits only; len: max
    // length (0 = no limit); symbol: a row of symbol buttons. Cancel returns
    // StartValue.
    virtual QString GetText(const QString &StartValue, const QString &wn, const QString &caption, int len,
                            int styl, bool symbol) = 0;
    // The value entered when accepted, otherwise aValue.
    virtual qint64 GetInteger(const QString &wn, const QString &wlabel, qint64 aValue, qint64 min, qint64 max) = 0;
    virtual float GetFloat(const QString &wn, const QString &wlabel, float aValue, double min, double max) = 0;
    // Title "Hasło"; aHTMLCaption is shown above the entry. Cancel: empty text.
    virtual QString GetPassword(const QString &aValue, const QString &aHTMLCaption) = 0;
    // New password typed twice; empty when cancelled or the two differ.
    virtual QString GetNewPass() = 0;
    virtual QString GetBarCode(const QString &wn) = 0;  // cancel: empty
    virtual QString LCDKey(const QString &wn, bool aPass) = 0;  // touch keypad; cancel: empty
    virtual double MiniCalc(const QString &wn, double aStartValue) = 0;  // cancel: start value
    virtual double LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax) = 0;
    virtual int LCDCalcInt(const QString &wn, int aStartValue, int aMin, int aMax) = 0;
    // Days, hours and minutes → seconds; cancel: StartSec.
    virtual qint64 DGMToSec(const QString &wn, const QString &alabel, qint64 StartSec) = 0;
    // The chosen date; DT_Return gets startdt and abort. Cancel returns sdate.
    virtual QDate GetDate(const QString &wn, const QDate &sdate) = 0;
    virtual QDateTime GetDateTime(const QString &wn, const QDateTime &sdate) = 0;
    // Range dialogs; the result is also copied into DT_Return.
    virtual TDLL_DTR GetDateZ(const QString &wn, const QDate &sdate, const QDate &sdate2) = 0;
    virtual TDLL_DTR GetDateTimeZ(const QString &wn, const QDateTime &sdate, const QDateTime &sdate2) = 0;
    // Year (or, with aSelect, a range of months inside a year): true unless
    // cancelled; DT_Return.startdt = start, stopdt = end when aSelect, else
    // null; a cancel clears DT_Return.
    virtual bool GetFromYear(int aYear, bool aSelect) = 0;
    virtual int GetMc(int aM) = 0;  // month 1..12; cancel: aM
    virtual QString GetIEAdress(const QString &wNAme) = 0;  // cancel: empty

    // ---- Editors and viewers
    virtual bool IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool ReadOnly) = 0;
    virtual void StringListView(const QString &nazwa, const QStringList &s) = 0;
    // Shows the file's lines with StringListView when the file exists.
    void TxtFileView(const QString &filename, const QString &wname);
    // Edited text after "OK", empty after "Anuluj".
    virtual QString ADVMemoEdit(const QString &s) = 0;
    virtual QString ADVMemoEditEx(const QString &s, const QString &aCaption, int aWidth, int aHeight,
                                  bool DisableSyntax) = 0;
    // A note with photos: the text after "OK" (empty after "Anuluj") and the
    // photos chosen in `photos`. Without a window of its own: the memo
    // editor alone, no photos.
    virtual QString NotatkaEdit(const QString &aCaption, QList<TZephZdjecie> &photos)
    {
        photos.clear();
        return ADVMemoEditEx(QString(), aCaption, 400, 250, false);
    }
    // Built from check_list_set; true after "OK" (ticks copied back).
    virtual bool CheckList(int sz, int w) = 0;
    // The clicked anchor in upper case, "OK" or "ANULUJ".
    virtual QString InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj) = 0;

    // ---- Others
    virtual QString GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle) = 0;
    // Chosen index of texts (first 32, empty ones skipped), -1 when none.
    virtual int TapPopUp(const QStringList &texts) = 0;

    // ---- Screens of the forms library used by other modules
    // User picker on zeph_users (search as you type). sql0/sql1: extra
    // conditions written by the program (empty in this program); with
    // checkName a check box switches from sql0 to sql1.
    virtual TZephUserPick UserPick(TFibDatabase *db, const QString &w_name, const QString &sql0,
                                   const QString &sql1, const QString &checkName, bool check) = 0;
    // Dictionary window: list, search, (add, change, delete), pick.
    virtual TZephDictResult DictWindow(const TZephDictRequest &r) = 0;
    // Read-only SQL editor window: runs one select and shows its rows.
    virtual void SQLEditor(TFibDatabase *db) = 0;
};

// The dialog facade: messages and pickers together, with the help file and
// the guide. The windows and the program's wiring take it whole.
class TZeph_Dialog : public TZephKomunikaty, public TZephWybory {
public:
    // Topic nr of the help file FastHelpFile (the program sets it from its configuration).
    void FastHelp(int nr, const QString &aCaption);
    QString FastHelpFile;
    virtual void OdpalPodrecznik() = 0;
    // Points the edit components' calculator and date hooks at this facade.
    void RegisterDialogForComponents();

    // Entries TapPopUp offers: (index, text), at most the first 32 texts.
    static QList<QPair<int, QString>> TapPopUpEntries(const QStringList &texts);
    // Joined text lines of help topic nr ("###" header, value of characters 4..7).
    static QString FastHelpText(const QStringList &lines, int nr);
    // "imgx0".."imgx9" → <img "idx:N"> (letter case ignored).
    static QString AnchorImages(const QString &aInfo);
};

// Answers from a script and records every call: "OK_Stop: <text>" and so on.
// Answers are taken in order; an absent or null answer is the cancel answer.
// Shapes: YesNo bool; GetText/GetPassword/... string; GetInteger/LCDCalcInt/
// TapPopUp/GetMc/DGMToSec integer; GetFloat/MiniCalc/LCDCalc real;
// GetDate/GetDateTime date(-time); GetDateZ/GetDateTimeZ/GetFromYear a list
// [start, stop] (and optionally d_zero); IniEdytor bool; ADVMemoEdit string;
// CheckList a list of bools (ticks); InfoBoxAnchor string (as the window
// would return it, e.g. "OK"); GetFolder string; UserPick a list
// [id, t1, t2, t3]; DictWindow a list [id, fraza, kod(, fraza2)].
// A YesNo answer of Enter() answers as the Enter key would.
class TScriptedDialog : public TZeph_Dialog {
public:
    static QVariant Enter() { return QStringLiteral("<Enter>"); }
    QStringList calls;       // "<operation>: <first text>"
    QList<QVariant> answers; // taken in order by questions; empty = the cancel answer
    QList<TZephDictRequest> dictRequests;  // what DictWindow was asked

    void OK_Note(const QString &I) override { rec(QStringLiteral("OK_Note"), I); }
    void OK_Info(const QString &I) override { rec(QStringLiteral("OK_Info"), I); }
    void OK_Stop(const QString &I) override { rec(QStringLiteral("OK_Stop"), I); }
    bool YesNo(const QString &Q, bool Red) override
    {
        rec(QStringLiteral("YesNo"), Q);
        const QVariant a = next();
        return a == Enter() ? YesNoEnterAnswer(Red) : a.toBool();
    }
    void InfoBox(const QString &aInfo, const QString &aCaption, TDialogColor) override
    {
        rec(QStringLiteral("InfoBox"), aInfo + QLatin1Char('|') + aCaption);
    }
    void DBError(const QString &WN, const QString &aBaseName, const QString &aError, const QString &aIniFile) override
    {
        rec(QStringLiteral("DBError"), WN + QLatin1Char('|') + aBaseName + QLatin1Char('|') + aError
                                           + QLatin1Char('|') + aIniFile);
    }
    void PlainMessage(const QString &text) override { rec(QStringLiteral("Message"), text); }

    QString GetText(const QString &StartValue, const QString &wn, const QString &, int, int, bool) override;
    qint64 GetInteger(const QString &wn, const QString &wlabel, qint64 aValue, qint64 min, qint64 max) override;
    float GetFloat(const QString &wn, const QString &wlabel, float aValue, double min, double max) override;
    QString GetPassword(const QString &aValue, const QString &aHTMLCaption) override;
    QString GetNewPass() override;
    QString GetBarCode(const QString &wn) override;
    QString LCDKey(const QString &wn, bool aPass) override;
    double MiniCalc(const QString &wn, double aStartValue) override;
    double LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax) override;
    int LCDCalcInt(const QString &wn, int aStartValue, int aMin, int aMax) override;
    qint64 DGMToSec(const QString &wn, const QString &alabel, qint64 StartSec) override;
    QDate GetDate(const QString &wn, const QDate &sdate) override;
    QDateTime GetDateTime(const QString &wn, const QDateTime &sdate) override;
    TDLL_DTR GetDateZ(const QString &wn, const QDate &sdate, const QDate &sdate2) override;
    TDLL_DTR GetDateTimeZ(const QString &wn, const QDateTime &sdate, const QDateTime &sdate2) override;
    bool GetFromYear(int aYear, bool aSelect) override;
    int GetMc(int aM) override;
    QString GetIEAdress(const QString &wNAme) override;

    bool IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool ReadOnly) override;
    void StringListView(const QString &nazwa, const QStringList &s) override;
    QString ADVMemoEdit(const QString &s) override;
    QString ADVMemoEditEx(const QString &s, const QString &aCaption, int aWidth, int aHeight,
                          bool DisableSyntax) override;
    bool CheckList(int sz, int w) override;
    QString InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj) override;

    QString GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle) override;
    void Balon(const QString &aName, const QString &aBody, int zTime) override;
    void OdpalPodrecznik() override { rec(QStringLiteral("OdpalPodrecznik"), QString()); }
    int TapPopUp(const QStringList &texts) override;

    TZephUserPick UserPick(TFibDatabase *db, const QString &w_name, const QString &sql0, const QString &sql1,
                           const QString &checkName, bool check) override;
    TZephDictResult DictWindow(const TZephDictRequest &r) override;
    void SQLEditor(TFibDatabase *) override { rec(QStringLiteral("SQLEditor"), QString()); }

    int count(const QString &operation) const
    {
        int n = 0;
        for (const QString &c : calls)
            if (c.startsWith(operation + QLatin1Char(':')))
                ++n;
        return n;
    }

protected:
    QVariant next() { return answers.isEmpty() ? QVariant() : answers.takeFirst(); }
    virtual void rec(const QString &op, const QString &text) { calls << op + QStringLiteral(": ") + text; }
};

// The facade of a program without windows (the command-line tools): the
// messages go to the error stream as plain text; every question is answered
// as cancelled.
class TConsoleDialog : public TScriptedDialog {
protected:
    void rec(const QString &op, const QString &text) override;
};
