/*
 * Embeds the framework date-range selector in the analysis window's period popup menu and keeps it
 * in step with the year, month and day spin fields. Each time the menu is about to open, Pokaz
 * turns the fields into a range and shows it in the selector. When a range is chosen, the
 * selector's txe callback runs wybrano, which turns the range back into a period, saves it and
 * applies it through F.UstawOkres. Wczytaj reads the saved range and writes it into the fields
 * only.
 */
#include "oee/ui/analizaokresmenu.h"

#include "framework/dtselect.h"
#include "framework/ui/dtselector.h"
#include "oee/analysis/analizaokres.h"
#include "oee/ui/analizaokno.h"
#include "services/config/xdorskplus.h"
#include "services/config/zephini.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSpinBox>
#include <QWidgetAction>

namespace {
// Settings key for the kept range; DTSave and DTLoad both use it with slot 1.
const QString kKey = QStringLiteral("analiza");
}  // namespace

// The form is the QObject parent, so this object is destroyed with the window that F refers to.
TAnalizaOkres::TAnalizaOkres(TAnaliza &form) : QObject(&form), F(form)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel_dt"));
    auto *lay = new QHBoxLayout(panel);
    lay->setContentsMargins(4, 2, 4, 2);
    Combo = new THTMLComboBox(panel);
    Combo->setObjectName(QStringLiteral("HTMLComboBox_dt"));
    Combo->setMinimumWidth(280);  // the month names and the year beside them
    lay->addWidget(Combo);
    // The menu owns the widget action, and the action shows the combo panel as one menu entry
    // below a separator.
    auto *action = new QWidgetAction(F.PopupMenu_okres);
    action->setDefaultWidget(panel);
    F.PopupMenu_okres->addSeparator();
    F.PopupMenu_okres->addAction(action);

    Selector = new TDTSelector(this);
    Selector->DateOnly = true;
    Selector->hideRes = true;  // the analysis always has a period
    Selector->Dialog = F.X.D;
    Selector->LocalIni = F.X.CFG.A.AppLIniFile.get();
    Selector->Setup(Combo, 26, 27);
    // Runs when a range is chosen in the selector; the widget argument is ignored.
    Selector->txe = [this](QWidget *) { wybrano(); };
    // Refreshes the selector from the fields on every opening, so changes typed into the fields
    // since the last opening are shown.
    connect(F.PopupMenu_okres, &QMenu::aboutToShow, this, &TAnalizaOkres::Pokaz);
}

// Uses the selector's own clock when it has one, so the fields are resolved against the same
// "today" as the selector.
QDate TAnalizaOkres::today() const { return Selector->Now ? Selector->Now().date() : QDate::currentDate(); }

void TAnalizaOkres::Pokaz()
{
    TAnalizaFiltr f;
    f.rok = std::uint16_t(F.SpinEdit_rok->value());
    f.mc = std::uint16_t(F.SpinEdit_mc->value());
    f.dz_od = std::uint16_t(F.SpinEdit_dz1->value());
    f.dz_do = std::uint16_t(F.SpinEdit_dz2->value());
    QDateTime from, to;
    // A negative item means the fields form no range, and the selector is left as it was.
    const int item = AnalizaZakresOkresu(f, today(), from, to);
    if (item < 0)
        return;
    if (item == dtsel::kOdDo) {
        Selector->SetZ(from, to);
        return;
    }
    // Any item other than kOdDo gets start and stop set and is then chosen again, instead of
    // taking both ends through SetZ.
    Selector->DTStart = from;  // a month item takes the year of the start
    Selector->DTStop = to;
    Selector->first_set = true;
    Selector->Choose(item);
}

void TAnalizaOkres::wybrano()
{
    TAnalizaFiltr f;
    // A range that is not one period is refused, and Pokaz puts the fields' period back so the
    // menu does not keep showing the refused range.
    if (!AnalizaOkresZakresu(Selector->DTStart, Selector->DTStop, f)) {
        F.X.D->OK_Note(QStringLiteral("Analiza obejmuje rok, miesiąc albo dni jednego miesiąca.<br>"
                                      "Wybierz zakres w obrębie jednego miesiąca."));
        Pokaz();
        return;
    }
    F.PopupMenu_okres->hide();
    // Nothing is saved when the station has no local settings file.
    if (Selector->LocalIni)
        Selector->DTSave(kKey, 1);
    F.UstawOkres(f.rok, f.mc, f.dz_od, f.dz_do);
}

bool TAnalizaOkres::Wczytaj()
{
    // Only the analysis's own settings: another framework object's are no concern of it.
    if (!Selector->LocalIni || !Selector->DTLoad(kKey, 1))
        return false;
    // After DTLoad the combo holds the kept item; any item other than kOdDo is chosen again rather
    // than keeping its stored dates.
    const int item = Combo->currentIndex();
    if (item != dtsel::kOdDo) {
        Selector->first_set = true;
        Selector->Choose(item);
    }
    TAnalizaFiltr f;
    // A kept range that is not one period leaves the fields untouched and returns false.
    if (!AnalizaOkresZakresu(Selector->DTStart, Selector->DTStop, f))
        return false;
    F.SpinEdit_rok->setValue(f.rok);
    F.SpinEdit_mc->setValue(f.mc);
    F.SpinEdit_dz1->setValue(f.dz_od);
    F.SpinEdit_dz2->setValue(f.dz_do);
    return true;
}
