#include "services/ui/qtdialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {
int show(QWidget *parent, QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, parent);
    box.setTextFormat(Qt::RichText);
    return box.exec();
}
}  // namespace

void TQtDialog::OK_Note(const QString &I)
{
    show(m_parent, QMessageBox::Information, I, QMessageBox::Ok);
}

void TQtDialog::OK_Info(const QString &I)
{
    show(m_parent, QMessageBox::Information, I, QMessageBox::Ok);
}

void TQtDialog::OK_Stop(const QString &I)
{
    show(m_parent, QMessageBox::Critical, I, QMessageBox::Ok);
}

bool TQtDialog::YesNo(const QString &Q, bool Red)
{
    const QString text = Red ? QStringLiteral("<font color=\"red\">") + Q + QStringLiteral("</font>") : Q;
    return show(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TQtDialog::DBError(const QString &WN, const QString &aBaseName, const QString &aError, const QString &aIniFile)
{
    QMessageBox box(QMessageBox::Critical, WN,
                    QStringLiteral("<b>%1</b><br><br>Baza danych: %2<br>Plik ustawień: %3")
                        .arg(WN.toHtmlEscaped(), aBaseName.toHtmlEscaped(), aIniFile.toHtmlEscaped()),
                    QMessageBox::Ok, m_parent);
    box.setTextFormat(Qt::RichText);
    box.setDetailedText(aError);
    box.setInformativeText(aError.toHtmlEscaped());
    box.exec();
}

void TQtDialog::PlainMessage(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok, m_parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// ---- Temporary forms until the forms module lands.

QString TQtDialog::GetText(const QString &StartValue, const QString &wn, const QString &caption, int, int, bool)
{
    bool ok = false;
    const QString t = QInputDialog::getText(m_parent, wn, caption, QLineEdit::Normal, StartValue, &ok);
    LastAccepted = ok;
    return ok ? t : StartValue;
}

qint64 TQtDialog::GetInteger(const QString &wn, const QString &wlabel, qint64 aValue, qint64 min, qint64 max)
{
    bool ok = false;
    const int v = QInputDialog::getInt(m_parent, wn, wlabel, int(aValue), int(min), int(max), 1, &ok);
    LastAccepted = ok;
    return ok ? v : aValue;
}

float TQtDialog::GetFloat(const QString &wn, const QString &wlabel, float aValue, double min, double max)
{
    bool ok = false;
    const double v = QInputDialog::getDouble(m_parent, wn, wlabel, aValue, min, max, 3, &ok);
    LastAccepted = ok;
    return ok ? float(v) : aValue;
}

QString TQtDialog::GetPassword(const QString &aValue, const QString &aHTMLCaption)
{
    bool ok = false;
    const QString t = QInputDialog::getText(m_parent, QStringLiteral("Hasło"), aHTMLCaption, QLineEdit::Password, aValue, &ok);
    LastAccepted = ok;
    return ok ? t : QString();
}

QString TQtDialog::GetNewPass() { return GetPassword(QString(), QString()); }
QString TQtDialog::GetBarCode(const QString &wn) { return GetText(QString(), wn, wn, 0, 0, false); }
QString TQtDialog::LCDKey(const QString &wn, bool) { return GetPassword(QString(), wn); }
double TQtDialog::MiniCalc(const QString &wn, double v) { return GetFloat(wn, wn, float(v), -1e9, 1e9); }
double TQtDialog::LCDCalc(const QString &wn, double v, double mn, double mx) { return GetFloat(wn, wn, float(v), mn, mx); }
int TQtDialog::LCDCalcInt(const QString &wn, int v, int mn, int mx) { return int(GetInteger(wn, wn, v, mn, mx)); }
qint64 TQtDialog::DGMToSec(const QString &wn, const QString &l, qint64 s) { return GetInteger(wn, l, s, 0, 1000000000); }
QDate TQtDialog::GetDate(const QString &, const QDate &sdate) { DT_Return = TDLL_DTR(); DT_Return.startdt = sdate.startOfDay(); return sdate; }
QDateTime TQtDialog::GetDateTime(const QString &, const QDateTime &sdate) { DT_Return = TDLL_DTR(); DT_Return.startdt = sdate; return sdate; }
TDLL_DTR TQtDialog::GetDateZ(const QString &, const QDate &a, const QDate &b) { TDLL_DTR r; r.startdt = a.startOfDay(); r.stopdt = b.startOfDay(); r.abort = true; DT_Return = r; return r; }
TDLL_DTR TQtDialog::GetDateTimeZ(const QString &, const QDateTime &a, const QDateTime &b) { TDLL_DTR r; r.startdt = a; r.stopdt = b; r.abort = true; DT_Return = r; return r; }
bool TQtDialog::GetFromYear(int, bool) { DT_Return = TDLL_DTR(); return false; }
int TQtDialog::GetMc(int aM) { return aM; }
QString TQtDialog::GetIEAdress(const QString &w) { return GetText(QString(), w, w, 0, 0, false); }
bool TQtDialog::IniEdytor(const QString &, const QString &, const QString &, bool) { return false; }
void TQtDialog::StringListView(const QString &nazwa, const QStringList &s) { show(m_parent, QMessageBox::Information, s.join(QStringLiteral("<br>")), QMessageBox::Ok); Q_UNUSED(nazwa) }
QString TQtDialog::ADVMemoEdit(const QString &s) { return s; }
QString TQtDialog::ADVMemoEditEx(const QString &s, const QString &, int, int, bool) { return s; }
bool TQtDialog::CheckList(int, int) { check_list_set.accept = false; return false; }
QString TQtDialog::InfoBoxAnchor(const QString &aInfo, const QString &, bool) { OK_Info(AnchorImages(aInfo)); return QStringLiteral("OK"); }
QString TQtDialog::GetFolder(const QString &, const QString &, const QString &) { return QString(); }
void TQtDialog::Balon(const QString &, const QString &, int) {}
void TQtDialog::OdpalPodrecznik() {}
int TQtDialog::TapPopUp(const QStringList &) { return -1; }
TZephUserPick TQtDialog::UserPick(TFibDatabase *, const QString &, const QString &, const QString &, const QString &, bool) { return {}; }
TZephDictResult TQtDialog::DictWindow(const TZephDictRequest &) { return {}; }
void TQtDialog::SQLEditor(TFibDatabase *) {}
void TQtDialog::InfoBox(const QString &aInfo, const QString &aCaption, TDialogColor) { show(m_parent, QMessageBox::Information, aInfo, QMessageBox::Ok); Q_UNUSED(aCaption) }
