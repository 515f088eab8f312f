#pragma once
// Uniform look of the framework's widgets and keeping a filter box or a
// grid's layout in the local settings file.
#include <QList>
#include <QString>

class QAbstractButton;
class QCalendarWidget;
class QDate;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QWidget;
class TMultiFiltr;
class TZephIniFile;

class TZeph_VCL {
public:
    // `localIni`: the station's settings file (AppLIniFile).
    explicit TZeph_VCL(TZephIniFile *localIni = nullptr) : LocalIni(localIni) {}
    TZephIniFile *LocalIni;

    void ADVMemoSet(QPlainTextEdit *aMemo);
    void ADVMemoSetOnlyStyle(QPlainTextEdit *aMemo);
    // Tab pages: style 0 plain, 1 coloured; `cbacgr` the page background (0x00BBGGRR).
    void ADVTab(QTabWidget *pc, int styl, quint32 cbacgr);
    // The tab control takes the height listed for its active page.
    void ADVTabHeights(QTabWidget *control, const QList<int> &heights);
    void ADVTabPI(QTabWidget *pc, int nr);
    // Glow button: orange to light yellow when hot; glyph left (0) or on top (1).
    void ADVGBStyl(QAbstractButton *b, int styl);
    void ADVGBStylArray(const QList<QAbstractButton *> &buttons, int styl);
    // A narrow show/hide button of a side panel: 0 set up, 1 toggle,
    // 2 show once, 3 re-arm (show again at the next toggle).
    void LeftPanelButtonSet(int command, QAbstractButton *aButton, QWidget *acontrol);
    // A panel as a drop-down under its button: 0 toggle, 1 hide when the
    // mouse is over neither.
    void PanelQuaziWindow(int command, QWidget *aPanel, QAbstractButton *aButton);
    // A calendar in Polish with the framework's hints.
    void ADCalendarSet(QCalendarWidget *pc, bool showToday);
    static QString TodayText(const QDate &d);
    static QString MonthName(int m);  // "Styczeń" … "Grudzień"
    // A filter box in the local settings file: section `inikey`, keys
    // AParams + "_n" (text) and AParams + "_id" (id).
    void MultiFiltrLoad(TMultiFiltr *mf, const QString &inikey, const QString &AParams);
    void MultiFiltrSave(TMultiFiltr *mf, const QString &inikey, const QString &AParams);
    // A grid's column widths, order and visibility in section wid + "_" +
    // the grid's name: loaded unless `not_load`, saved whenever they change.
    void XdbgridLayout(QTableView *DB, const QString &wid, bool not_load);
    void XdbgridLayoutSave(QTableView *DB, const QString &wid);
};
