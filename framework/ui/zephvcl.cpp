/*
 * Helpers that style and wire Qt widgets: tab widgets, buttons, memos, a Polish calendar, a
 * collapsible side panel and a pop-up panel. They also keep multi-filter state and table column
 * layouts in LocalIni. State between calls lives in dynamic properties on the widgets themselves,
 * so each helper can be called again on the same widget. Every write goes through save, which
 * flushes only a file-backed ini. XdbgridLayout restores a saved layout and then hooks the header
 * signals, so later resizes and moves are saved by XdbgridLayoutSave.
 */
#include "framework/ui/zephvcl.h"

#include "framework/ui/multiedit.h"
#include "services/config/zephini.h"
#include "services/ui/notememo.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCursor>
#include <QHeaderView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

// The colour keeps red in the low byte, then green, then blue. For example, 0x00C08040 gives red
// 0x40, green 0x80 and blue 0xC0, so the result is "#4080c0".
QString css(quint32 c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// The file is written only for a non-null ini that is file-backed.
void save(TZephIniFile *ini)
{
    if (ini && ini->IsFileBacked())
        ini->UpdateFile();
}

}  // namespace

void TZeph_VCL::ADVMemoSet(QPlainTextEdit *aMemo)
{
    if (aMemo)
        ZephAdvMemoSet(aMemo, true);
}

void TZeph_VCL::ADVMemoSetOnlyStyle(QPlainTextEdit *aMemo)
{
    if (aMemo)
        ZephAdvMemoSetOnlyStyle(aMemo, true);
}

void TZeph_VCL::ADVTab(QTabWidget *pc, int styl, quint32 cbacgr)
{
    if (!pc)
        return;
    const QString bg = css(cbacgr);
    // Style 0 gives a grey pane border. Any other value gives a blue border and a bold,
    // highlighted selected tab.
    pc->setStyleSheet(styl == 0
                          ? QStringLiteral("QTabWidget::pane { background: %1; border: 1px solid #A0A0A0; }").arg(bg)
                          : QStringLiteral("QTabWidget::pane { background: %1; border: 1px solid #5E86C1; } "
                                           "QTabBar::tab:selected { background: #5E86C1; color: white; "
                                           "font-weight: bold; } QTabBar::tab { padding: 4px 10px; }")
                                .arg(bg));
}

void TZeph_VCL::ADVTabHeights(QTabWidget *control, const QList<int> &heights)
{
    if (!control)
        return;
    // The heights live on the widget, so the lambda always reads the latest list, and a new call
    // replaces it.
    control->setProperty("zeph_heights", QVariant::fromValue(heights));
    auto apply = [control] {
        const QList<int> h = control->property("zeph_heights").value<QList<int>>();
        const int i = control->currentIndex();
        // A tab with no entry, or with a height of 0 or less, leaves the height unchanged.
        if (i >= 0 && i < h.size() && h[i] > 0)
            control->setFixedHeight(h[i]);
    };
    // This drops every connection to currentChanged, not only the ones made here, so repeated
    // calls do not stack lambdas.
    QObject::disconnect(control, &QTabWidget::currentChanged, nullptr, nullptr);
    QObject::connect(control, &QTabWidget::currentChanged, control, apply);
    // Applied once now for the tab that is already current.
    apply();
}

void TZeph_VCL::ADVTabPI(QTabWidget *pc, int nr)
{
    if (pc && nr >= 0 && nr < pc->count())
        pc->setCurrentIndex(nr);
}

void TZeph_VCL::ADVGBStyl(QAbstractButton *b, int styl)
{
    if (!b)
        return;
    b->setStyleSheet(QStringLiteral(
        "QAbstractButton { border: 1px solid #8A8A8A; border-radius: 3px; padding: 3px 8px; "
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #E4E4E4); } "
        "QAbstractButton:hover { border-color: #E08A00; "
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFE9A8, stop:1 #FFB347); } "
        "QAbstractButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFB347, stop:1 #FFE9A8); }"));
    // Only tool buttons change layout: style 1 puts the text under the icon, and any other style
    // puts it beside the icon.
    if (auto *t = qobject_cast<QToolButton *>(b))
        t->setToolButtonStyle(styl == 1 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
}

void TZeph_VCL::ADVGBStylArray(const QList<QAbstractButton *> &buttons, int styl)
{
    for (QAbstractButton *b : buttons)
        ADVGBStyl(b, styl);
}

void TZeph_VCL::LeftPanelButtonSet(int command, QAbstractButton *aButton, QWidget *acontrol)
{
    if (!aButton || !acontrol)
        return;
    auto arrow = [aButton, acontrol] { aButton->setText(acontrol->isVisible() ? QStringLiteral("<") : QStringLiteral(">")); };
    // Command 0 sets up the button, 1 toggles, 2 shows the control the first time and 3 arms a
    // reset. The arrow reads "<" while the control is visible and ">" while it is hidden.
    switch (command) {
    case 0:
        aButton->setFixedWidth(14);
        aButton->setProperty("zeph_once", false);
        arrow();
        break;
    case 1:
        // When hidden, the control is shown. When visible, it is hidden unless command 3 set
        // zeph_once, in which case it stays shown.
        acontrol->setVisible(!acontrol->isVisible() || aButton->property("zeph_once").toBool());
        aButton->setProperty("zeph_once", false);
        arrow();
        break;
    case 2:
        // A missing zeph_shown reads as false, so the first command 2 shows the control. Later
        // command 2 calls leave it as it is, until command 3 clears the property.
        if (!aButton->property("zeph_shown").toBool()) {
            acontrol->setVisible(true);
            aButton->setProperty("zeph_shown", true);
        }
        arrow();
        break;
    case 3:
        aButton->setProperty("zeph_shown", false);
        aButton->setProperty("zeph_once", true);
        break;
    default: break;
    }
}

void TZeph_VCL::PanelQuaziWindow(int command, QWidget *aPanel, QAbstractButton *aButton)
{
    if (!aPanel || !aButton)
        return;
    // Command 0 toggles the panel. Any other command hides it when the cursor is over neither the
    // panel nor the button.
    if (command == 0) {
        if (aPanel->isVisible()) {
            aPanel->hide();
            return;
        }
        QWidget *host = aPanel->parentWidget();
        // The button's bottom-left corner is mapped into the panel's parent, falling back to the
        // window, so the panel opens just under the button.
        const QPoint below = aButton->mapTo(host ? host : aButton->window(), QPoint(0, aButton->height()));
        aPanel->move(below);
        aPanel->raise();
        aPanel->show();
        return;
    }
    const QPoint at = QCursor::pos();
    const bool overPanel = aPanel->rect().contains(aPanel->mapFromGlobal(at));
    const bool overButton = aButton->rect().contains(aButton->mapFromGlobal(at));
    if (!overPanel && !overButton)
        aPanel->hide();
}

QString TZeph_VCL::MonthName(int m)
{
    static const char *names[] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
                                  "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    // Values outside 1..12, such as 0 or 13, give an empty string.
    return m >= 1 && m <= 12 ? QString::fromUtf8(names[m - 1]) : QString();
}

QString TZeph_VCL::TodayText(const QDate &d)
{
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    // The text is the quoted word, two spaces, the short Polish day name, a slash, the zero-padded
    // month (3 becomes "03"), a comma and the year.
    return QStringLiteral("\"dzisiaj\"  ") + pl.dayName(d.dayOfWeek(), QLocale::ShortFormat) + QLatin1Char('/')
           + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) + QStringLiteral(", ")
           + QString::number(d.year());
}

void TZeph_VCL::ADCalendarSet(QCalendarWidget *pc, bool showToday)
{
    if (!pc)
        return;
    pc->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    pc->setFirstDayOfWeek(Qt::Monday);
    pc->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    pc->setGridVisible(true);
    // Qt's internal calendar buttons are found by object name. If a button is not found, its
    // tooltip is simply skipped.
    if (auto *prev = pc->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        prev->setToolTip(QStringLiteral("Poprzedni miesiąc"));
    if (auto *next = pc->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setToolTip(QStringLiteral("Następny miesiąc"));
    if (auto *year = pc->findChild<QWidget *>(QStringLiteral("qt_calendar_yearbutton")))
        year->setToolTip(QStringLiteral("Poprzedni rok") + QStringLiteral(" / ") + QStringLiteral("Następny rok"));
    pc->setToolTip(showToday ? TodayText(QDate::currentDate()) : QString());
    pc->setProperty("zeph_week_caption", QStringLiteral("Ty"));
    if (showToday) {
        QTextCharFormat today;
        today.setFontWeight(QFont::Bold);
        today.setForeground(QColor(0, 0, 255));
        // Only the current date's cell is bold and blue. The format is set for the date at the
        // time of the call.
        pc->setDateTextFormat(QDate::currentDate(), today);
    }
}

void TZeph_VCL::MultiFiltrLoad(TMultiFiltr *mf, const QString &inikey, const QString &AParams)
{
    if (!mf || !LocalIni)
        return;
    const QString text = LocalIni->ReadString(inikey, AParams + QStringLiteral("_n"), QString());
    const int id = LocalIni->ReadInteger(inikey, AParams + QStringLiteral("_id"), 0);
    // An id of 0 with empty text means no filter was stored, so the filter is reset.
    if (id != 0 || !text.isEmpty())
        mf->set_filtr(text, id);
    else
        mf->reset_filtr();
}

void TZeph_VCL::MultiFiltrSave(TMultiFiltr *mf, const QString &inikey, const QString &AParams)
{
    if (!mf || !LocalIni)
        return;
    // A filter that is off is stored as empty text with id 0, so loading it later resets the
    // filter.
    LocalIni->WriteString(inikey, AParams + QStringLiteral("_n"), mf->filtr_on() ? mf->filtr_txt() : QString());
    LocalIni->WriteInteger(inikey, AParams + QStringLiteral("_id"), mf->filtr_on() ? mf->idd : 0);
    save(LocalIni);
}

void TZeph_VCL::XdbgridLayoutSave(QTableView *DB, const QString &wid)
{
    if (!DB || !LocalIni)
        return;
    // Each window id and table object name pair has its own section: wid "main" with objectName
    // "grid" gives "main_grid".
    const QString section = wid + QLatin1Char('_') + DB->objectName();
    QHeaderView *h = DB->horizontalHeader();
    QStringList order;
    // The order lists logical indices by visual position: "2,0,1" shows logical column 2 first.
    for (int v = 0; v < h->count(); ++v)
        order << QString::number(h->logicalIndex(v));
    LocalIni->WriteString(section, QStringLiteral("order"), order.join(QLatin1Char(',')));
    // Width and visibility are keyed by logical index, so they do not depend on the order.
    for (int c = 0; c < h->count(); ++c) {
        LocalIni->WriteInteger(section, QStringLiteral("c%1_w").arg(c), h->sectionSize(c));
        LocalIni->WriteBool(section, QStringLiteral("c%1_v").arg(c), !h->isSectionHidden(c));
    }
    save(LocalIni);
}

void TZeph_VCL::XdbgridLayout(QTableView *DB, const QString &wid, bool not_load)
{
    if (!DB || !LocalIni)
        return;
    const QString section = wid + QLatin1Char('_') + DB->objectName();
    QHeaderView *h = DB->horizontalHeader();
    if (!not_load && LocalIni->SectionExists(section)) {
        const QStringList order = LocalIni->ReadString(section, QStringLiteral("order"), QString()).split(QLatin1Char(','));
        // Each saved logical column is moved to visual position v in turn. Entries that do not
        // parse or are out of range are skipped, so a layout saved with a different column count
        // still loads in part.
        for (int v = 0; v < order.size(); ++v) {
            bool ok = false;
            const int logical = order[v].toInt(&ok);
            if (ok && logical >= 0 && logical < h->count())
                h->moveSection(h->visualIndex(logical), v);
        }
        for (int c = 0; c < h->count(); ++c) {
            const int w = LocalIni->ReadInteger(section, QStringLiteral("c%1_w").arg(c), 0);
            // A missing or zero width keeps the current width.
            if (w > 0)
                h->resizeSection(c, w);
            h->setSectionHidden(c, !LocalIni->ReadBool(section, QStringLiteral("c%1_v").arg(c), true));
        }
    }
    // The flag makes the signals connect only once per table. On the first call, the restore above
    // runs before they are connected, so those moves do not trigger saves.
    if (!DB->property("zeph_layout_kept").toBool()) {
        DB->setProperty("zeph_layout_kept", true);
        auto keep = [this, DB, wid] { XdbgridLayoutSave(DB, wid); };
        // Each resize or move rewrites the whole layout and flushes it. The table is the context
        // object, so the connections end when it is destroyed.
        QObject::connect(h, &QHeaderView::sectionResized, DB, keep);
        QObject::connect(h, &QHeaderView::sectionMoved, DB, keep);
    }
}
