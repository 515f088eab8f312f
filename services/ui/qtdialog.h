/*
 * Declares TQtDialog, which overrides the program's dialog interface with on-screen forms. Every
 * dialog opens modally over the widget given at construction. Results go back both as return
 * values and through the base class's LastAccepted, DT_Return and check_list_set. The public
 * DefaultDatabase supplies the database for pickers whose caller passes null.
 */
#pragma once
// The dialog facade shown on screen: the program's own dialogs of services/ui/forms.
#include "services/dialogs/zephdialog.h"

class QWidget;
class QMenu;

class TQtDialog : public TZeph_Dialog {
public:
    // The parent is not owned; with null, every dialog opens as a top-level window.
    explicit TQtDialog(QWidget *parent = nullptr) : m_parent(parent) {}
    void OK_Note(const QString &I) override;
    void OK_Info(const QString &I) override;
    void OK_Stop(const QString &I) override;
    // Red selects the red question style in place of the plain one.
    bool YesNo(const QString &Q, bool Red) override;
    void InfoBox(const QString &aInfo, const QString &aCaption, TDialogColor aColor) override;
    void DBError(const QString &WN, const QString &aBaseName, const QString &aError, const QString &aIniFile) override;
    void PlainMessage(const QString &text) override;

    QString GetText(const QString &StartValue, const QString &wn, const QString &caption, int len, int styl,
                    bool symbol) override;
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
    // The range methods also copy their result into DT_Return; abort is set on cancel.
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
    QString NotatkaEdit(const QString &aCaption, QList<TZephZdjecie> &photos) override;
    bool CheckList(int sz, int w) override;
    QString InfoBoxAnchor(const QString &aInfo, const QString &aCaption, bool use_anuluj) override;

    QString GetFolder(const QString &aDirectory, const QString &aCaption, const QString &aTitle) override;
    void Balon(const QString &aName, const QString &aBody, int zTime) override;
    void OdpalPodrecznik() override;
    // Returns the chosen entry's data, or -1 when dismissed.
    int TapPopUp(const QStringList &texts) override;

    TZephUserPick UserPick(TFibDatabase *db, const QString &w_name, const QString &sql0, const QString &sql1,
                           const QString &checkName, bool check) override;
    TZephDictResult DictWindow(const TZephDictRequest &r) override;
    void SQLEditor(TFibDatabase *db) override;

    // The pop-up menu TapPopUp shows (entries carry their index as data).
    static QMenu *BuildTapMenu(const QStringList &texts, QWidget *parent);
    // Database of the pickers when the caller passes none.
    TFibDatabase *DefaultDatabase = nullptr;

private:
    // Returns the given database, else DefaultDatabase, else the configuration's base database.
    TFibDatabase *db(TFibDatabase *given) const;
    QWidget *m_parent;
};
