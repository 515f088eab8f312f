/*
 * Implements the program's dialog interface with modal dialogs parented to the stored widget. Each
 * input method shows its form and records in LastAccepted whether the form was accepted. It then
 * returns the new value, or on cancel the start value or an empty one. The date methods also fill
 * DT_Return, resetting it first so that no field from an earlier call remains. The pickers and the
 * SQL editor take their database through db(), which falls back when the caller passes none.
 */
#include "services/ui/qtdialog.h"

#include "services/config/xdorskplus.h"
#include "services/photo/ui/notatkaform.h"
#include "services/richlabel/richtext.h"
#include "services/ui/forms/calcforms.h"
#include "services/ui/forms/dateforms.h"
#include "services/ui/forms/editorforms.h"
#include "services/ui/forms/inputforms.h"
#include "services/ui/forms/messageforms.h"
#include "services/ui/forms/pickerforms.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QUrl>

namespace {
// Returns whether the dialog was accepted; the OK_ methods ignore this.
bool message(QWidget *parent, int kind, const QString &text)
{
    TZephMessageDialog d(kind, text, parent);
    return d.exec() == QDialog::Accepted;
}
}  // namespace

// Order of choice: the caller's database, then DefaultDatabase, then the configuration's base
// database.
TFibDatabase *TQtDialog::db(TFibDatabase *given) const
{
    if (given)
        return given;
    return DefaultDatabase ? DefaultDatabase : XDP().CFG.DB.BaseDataBase;
}

// ---------------------------------------------------------------- messages

void TQtDialog::OK_Note(const QString &I) { message(m_parent, TZephMessageDialog::Note, I); }
void TQtDialog::OK_Info(const QString &I) { message(m_parent, TZephMessageDialog::Info, I); }
void TQtDialog::OK_Stop(const QString &I) { message(m_parent, TZephMessageDialog::Stop, I); }

bool TQtDialog::YesNo(const QString &Q, bool Red)
{
    return message(m_parent, Red ? TZephMessageDialog::QuestionRed : TZephMessageDialog::Question, Q);
}

void TQtDialog::InfoBox(const QString &aInfo, const QString &aCaption, TDialogColor aColor)
{
    TZephInfoBox d(aInfo, aCaption, RichColorFromDelphi(aColor), m_parent);
    d.exec();
}

void TQtDialog::DBError(const QString &WN, const QString &aBaseName, const QString &aError, const QString &aIniFile)
{
    TZephDBErrorDialog d(WN, aBaseName, aError, aIniFile, m_parent);
    d.exec();
}

void TQtDialog::PlainMessage(const QString &text)
{
    // The text is not markup: escaped, its line feeds stay line breaks.
    message(m_parent, TZephMessageDialog::Note, RichEscape(text));
}

// ---------------------------------------------------------------- input

QString TQtDialog::GetText(const QString &StartValue, const QString &wn, const QString &caption, int len, int styl,
                           bool symbol)
{
    TZephTextDialog d(StartValue, wn, caption, len, styl, symbol, m_parent);
    // On cancel the start text is returned unchanged, so callers must read LastAccepted to tell a
    // cancel from an unchanged value.
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? d.value() : StartValue;
}

qint64 TQtDialog::GetInteger(const QString &wn, const QString &wlabel, qint64 aValue, qint64 min, qint64 max)
{
    TZephNumberDialog d(wn, wlabel, false, double(aValue), double(min), double(max), m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? qint64(d.value()) : aValue;
}

float TQtDialog::GetFloat(const QString &wn, const QString &wlabel, float aValue, double min, double max)
{
    TZephNumberDialog d(wn, wlabel, true, aValue, min, max, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? float(d.value()) : aValue;
}

QString TQtDialog::GetPassword(const QString &aValue, const QString &aHTMLCaption)
{
    TZephPasswordDialog d(aValue, aHTMLCaption, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    // On cancel this returns an empty string, not aValue.
    return LastAccepted ? d.value() : QString();
}

QString TQtDialog::GetNewPass()
{
    TZephNewPassDialog d(m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? d.value() : QString();
}

QString TQtDialog::GetBarCode(const QString &wn)
{
    TZephTextDialog d(QString(), wn, QStringLiteral("<b>Zeskanuj lub wpisz kod</b>"), 0, 0, false, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    // Scanned codes are trimmed of surrounding whitespace, such as a trailing line feed.
    return LastAccepted ? d.value().trimmed() : QString();
}

QString TQtDialog::LCDKey(const QString &wn, bool aPass)
{
    TZephTouchKeypad d(wn, aPass, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? d.value() : QString();
}

double TQtDialog::MiniCalc(const QString &wn, double aStartValue)
{
    // The mini calculator has fixed limits of ±1e15 instead of caller-given ones.
    TZephCalculator d(TZephCalculator::Mini, wn, aStartValue, -1e15, 1e15, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? d.value() : aStartValue;
}

double TQtDialog::LCDCalc(const QString &wn, double aStartValue, double aMin, double aMax)
{
    TZephCalculator d(TZephCalculator::LCD, wn, aStartValue, aMin, aMax, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? d.value() : aStartValue;
}

int TQtDialog::LCDCalcInt(const QString &wn, int aStartValue, int aMin, int aMax)
{
    TZephCalculator d(TZephCalculator::LCDInt, wn, aStartValue, aMin, aMax, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? int(d.value()) : aStartValue;
}

qint64 TQtDialog::DGMToSec(const QString &wn, const QString &alabel, qint64 StartSec)
{
    TZephDGMDialog d(wn, alabel, StartSec, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? d.seconds() : StartSec;
}

QDate TQtDialog::GetDate(const QString &wn, const QDate &sdate)
{
    // An invalid start date reaches the dialog as a null date-time.
    TZephDateDialog d(wn, false, sdate.isValid() ? sdate.startOfDay() : QDateTime(), m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    const QDate r = LastAccepted ? d.value().date() : sdate;
    DT_Return = TDLL_DTR();
    DT_Return.startdt = r.isValid() ? r.startOfDay() : QDateTime();
    DT_Return.abort = !LastAccepted;
    return r;
}

QDateTime TQtDialog::GetDateTime(const QString &wn, const QDateTime &sdate)
{
    TZephDateDialog d(wn, true, sdate, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    DT_Return = TDLL_DTR();
    DT_Return.startdt = LastAccepted ? d.value() : sdate;
    DT_Return.abort = !LastAccepted;
    return DT_Return.startdt;
}

namespace {
// On cancel the given start and stop come back with abort set. On accept with "no date", d_zero is
// set and both times stay default-constructed.
TDLL_DTR range(QWidget *parent, const QString &wn, bool withTime, const QDateTime &a, const QDateTime &b)
{
    TZephRangeDialog d(wn, withTime, a, b, parent);
    TDLL_DTR r;
    if (d.exec() != QDialog::Accepted) {
        r.startdt = a;
        r.stopdt = b;
        r.abort = true;
        return r;
    }
    r.d_zero = d.noDate();
    if (!r.d_zero) {
        r.startdt = d.start();
        r.stopdt = d.stop();
    }
    return r;
}
}  // namespace

TDLL_DTR TQtDialog::GetDateZ(const QString &wn, const QDate &sdate, const QDate &sdate2)
{
    DT_Return = range(m_parent, wn, false, sdate.isValid() ? sdate.startOfDay() : QDateTime(),
                      sdate2.isValid() ? sdate2.startOfDay() : QDateTime());
    LastAccepted = !DT_Return.abort;
    return DT_Return;
}

TDLL_DTR TQtDialog::GetDateTimeZ(const QString &wn, const QDateTime &sdate, const QDateTime &sdate2)
{
    DT_Return = range(m_parent, wn, true, sdate, sdate2);
    LastAccepted = !DT_Return.abort;
    return DT_Return;
}

// On cancel DT_Return stays fully reset. The stop time is filled only when a range was asked for
// (aSelect).
bool TQtDialog::GetFromYear(int aYear, bool aSelect)
{
    TZephYearDialog d(aYear, aSelect, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    DT_Return = TDLL_DTR();
    if (!LastAccepted)
        return false;
    DT_Return.startdt = d.start();
    if (aSelect)
        DT_Return.stopdt = d.stop();
    return true;
}

int TQtDialog::GetMc(int aM)
{
    TZephMonthDialog d(aM, m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? d.month() : aM;
}

QString TQtDialog::GetIEAdress(const QString &wNAme)
{
    TZephTextDialog d(QStringLiteral("http://"), wNAme, QStringLiteral("Adres strony internetowej:"), 0, 0, false,
                      m_parent);
    LastAccepted = d.exec() == QDialog::Accepted;
    return LastAccepted ? d.value().trimmed() : QString();
}

// ---------------------------------------------------------------- editors and viewers

bool TQtDialog::IniEdytor(const QString &WN, const QString &aCaption, const QString &FileName, bool ReadOnly)
{
    TZephIniEditor d(WN, aCaption, FileName, ReadOnly, m_parent);
    return d.exec() == QDialog::Accepted;
}

void TQtDialog::StringListView(const QString &nazwa, const QStringList &s)
{
    TZeph_D_SLView d(nazwa, s, m_parent);
    d.exec();
}

QString TQtDialog::ADVMemoEdit(const QString &s)
{
    TZeph_D_AMEMOE d(s, m_parent);
    d.exec();
    // Acceptance is read from the dialog's Tag being 10, not from what exec returns.
    LastAccepted = d.Tag == 10;
    return LastAccepted ? d.memo()->toPlainText() : QString();
}

QString TQtDialog::ADVMemoEditEx(const QString &s, const QString &aCaption, int aWidth, int aHeight,
                                 bool DisableSyntax)
{
    TZeph_D_AMEMOE d(s, m_parent, !DisableSyntax);
    d.setWindowTitle(aCaption);
    if (aWidth > 0 && aHeight > 0)
        d.resize(aWidth, aHeight);
    d.exec();
    LastAccepted = d.Tag == 10;
    return LastAccepted ? d.memo()->toPlainText() : QString();
}

QString TQtDialog::NotatkaEdit(const QString &aCaption, QList<TZephZdjecie> &photos)
{
    TZeph_D_Notatka d(m_parent);
    d.setWindowTitle(aCaption);
    d.resize(560, 420);
    d.exec();
    LastAccepted = d.Tag == 10;
    // Cancelling also empties the caller's photo list.
    photos = LastAccepted ? d.Zdjecia() : QList<TZephZdjecie>{};
    return LastAccepted ? d.memo()->toPlainText() : QString();
}

bool TQtDialog::CheckList(int sz, int w)
{
    // The form works directly on the check_list_set member, and its accept field carries the
    // outcome.
    TZeph_D_CheckListForm d(check_list_set, sz, w, m_parent);
    d.exec();
    return check_list_set.accept;
}

QString TQtDialog::InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj)
{
    TZeph_D_AINFO d(aInfo, aCaption, use_anuluj, m_parent);
    d.exec();
    // The dialog's result is returned whether it was accepted or not.
    return d.Result();
}

// ---------------------------------------------------------------- others

QString TQtDialog::GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle)
{
    Q_UNUSED(aTitle)
    return QFileDialog::getExistingDirectory(m_parent, aCaption, aDirectory);
}

void TQtDialog::Balon(const QString &aName, const QString &aBody, int zTime)
{
    // Only when the program shows a tray icon (this program creates none).
    const auto icons = qApp->findChildren<QSystemTrayIcon *>();
    if (!icons.isEmpty() && icons.first()->isVisible())
        icons.first()->showMessage(aName, aBody, QSystemTrayIcon::Information, zTime);
}

void TQtDialog::OdpalPodrecznik()
{
    const TZephConfig &cfg = XDP().CFG;
    // The configured program folder is used as it is, so it must already end with a separator.
    QString dir = cfg.ProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/') : cfg.ProgramDir;
    const QString guide = dir + cfg.S.GuideFileName;
    // No program for PDF files on this station: say so rather than nothing.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        OK_Stop(QStringLiteral("Nie udało się otworzyć podręcznika użytkownika:<br>") + RichEscape(guide)
                + QStringLiteral("<br><br>Na tym komputerze brak programu do przeglądania plików PDF."));
}

QMenu *TQtDialog::BuildTapMenu(const QStringList &texts, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupTap"));
    QFont f = menu->font();
    f.setPointSize(f.pointSize() + 4);  // finger-sized entries
    menu->setFont(f);
    // Each entry's first element becomes the action's data, which TapPopUp returns; the second
    // element is its text.
    for (const auto &e : TapPopUpEntries(texts)) {
        QAction *a = menu->addAction(e.second);
        a->setData(e.first);
    }
    return menu;
}

int TQtDialog::TapPopUp(const QStringList &texts)
{
    QMenu *menu = BuildTapMenu(texts, m_parent);
    // Blocks at the mouse position; a dismissed menu yields no action and so -1.
    QAction *chosen = menu->exec(QCursor::pos());
    const int r = chosen ? chosen->data().toInt() : -1;
    // The menu is deleted here, since its parent may live much longer.
    delete menu;
    return r;
}

TZephUserPick TQtDialog::UserPick(TFibDatabase *database, const QString &w_name, const QString &sql0,
                                  const QString &sql1, const QString &checkName, bool check)
{
    // The provider lives on the stack, so it is valid only while the dialog below runs.
    TFibUserListProvider provider(db(database));
    TZephUserPicker d(&provider, w_name, sql0, sql1, checkName, check, m_parent);
    // A cancelled pick returns a default-constructed result.
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.Result();
}

TZephDictResult TQtDialog::DictWindow(const TZephDictRequest &r)
{
    TZephDictStore store(db(r.db));
    TZephDictWindow d(&store, r, m_parent);
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.Result();
}

void TQtDialog::SQLEditor(TFibDatabase *database)
{
    TZephSQLEditor d(db(database), m_parent);
    d.exec();
}
