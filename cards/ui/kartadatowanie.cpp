/*
 * Two modal dialogs pick the dating (date and shift) of a card. TKarta_Nowa copies the calendar
 * and shift box into kk.DT on every change. Its OK checks the dating with KartaDatowanieBlad and
 * refuses one the workstation already has. TKarta_KDatowania reads the card once, edits year,
 * month, day and shift in spin boxes, and on OK hands the edited values and the record as read to
 * kartakomendy::KorektaDatowania. The result decides which message is shown. In both dialogs,
 * setUp runs once, on the first show or the first OK, whichever comes first. Tag becomes 10 only
 * when the dialog is accepted.
 */
#include "cards/ui/kartadatowanie.h"

#include "cards/cardstore.h"
#include "cards/kartakomendy.h"
#include "cards/kartawartosci.h"
#include "cards/kdb.h"
#include "cards/tkk.h"
#include "services/config/zephconfig.h"
#include "services/dialogs/zephdialog.h"
#include "services/db/myfibdatabase.h"
#include "services/ui/forms/formsbase.h"
#include "services/ui/richlabel.h"
#include "users/zephusr.h"

#include <QCalendarWidget>
#include <QDate>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Returns a spin box with an object name, limited to min..max.
QSpinBox *spin(const char *name, int min, int max, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    return s;
}

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    return zephforms::Button(text, QLatin1String(name), parent);
}

}  // namespace

// The year is checked before QDate sees it. Month 2, day 30 fails QDate::isValid. Month and day
// are printed two digits wide, so month 2 shows as "02". With ilez 3, shifts 0 and 4 are refused.
// With ilez 0, every shift is refused.
QString KartaDatowanieBlad(int rok, int mc, int dz, int zr, int ilez)
{
    // Year 0 and years past 9999 do not exist in the calendar of the lists.
    if (rok < 1 || rok > 9999 || !QDate(rok, mc, dz).isValid())
        return QStringLiteral("Datowanie <b>%1-%2-%3</b> nie jest prawidłową datą kalendarzową.<br>"
                              "Popraw rok, miesiąc albo dzień.")
            .arg(rok)
            .arg(mc, 2, 10, QLatin1Char('0'))
            .arg(dz, 2, 10, QLatin1Char('0'));
    if (zr < 1 || zr > ilez)
        return QStringLiteral("Zmiana <b>%1</b> jest nieprawidłowa.<br>Stanowisko pracuje na %2 zmian(y): podaj "
                              "zmianę od 1 do %2.")
            .arg(zr)
            .arg(ilez);
    return QString();
}

QString KartaJestText()
{
    return QStringLiteral("Karta dla wybranej daty i zmiany jest już w systemie");
}

// ---------------------------------------------------------------- new card

TKarta_Nowa::TKarta_Nowa(TK_DB &db, TKK &kk, int ilez_, QWidget *parent)
    : QDialog(parent), ilez(ilez_), m_db(db), m_kk(kk)
{
    setObjectName(QStringLiteral("Karta_Nowa"));
    setWindowTitle(QStringLiteral("Nowa karta"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    AdvSmoothCalendar1 = new QCalendarWidget(this);
    AdvSmoothCalendar1->setObjectName(QStringLiteral("AdvSmoothCalendar1"));
    AdvSmoothCalendar1->setGridVisible(true);
    AdvSmoothCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    AdvSmoothCalendar1->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    AdvSmoothCalendar1->setFirstDayOfWeek(Qt::Monday);
    Label1 = new QLabel(QStringLiteral(" Zmiana"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The range is 1..1 until setUp raises the maximum to the number of shifts.
    SpinEdit1 = spin("SpinEdit1", 1, 1, this);
    Label2 = new QLabel(QStringLiteral("z ") + QString::number(ilez), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    HTMLabel1 = new TRichLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setMinimumHeight(22);
    XiButton1 = button(QStringLiteral("OK"), "XiButton1", this);
    XiButton2 = button(QStringLiteral("Anuluj"), "XiButton2", this);
    XiButton1->setDefault(true);

    auto *shift = new QHBoxLayout;
    shift->addWidget(Label1);
    shift->addWidget(SpinEdit1);
    shift->addWidget(Label2);
    shift->addStretch(1);
    auto *root = new QVBoxLayout(this);
    root->addWidget(AdvSmoothCalendar1);
    root->addLayout(shift);
    root->addWidget(HTMLabel1);
    root->addLayout(zephforms::ButtonRow({XiButton1, XiButton2}));

    // Both calendar signals and the shift box feed fire, so kk.DT and the label follow every
    // change.
    connect(AdvSmoothCalendar1, &QCalendarWidget::selectionChanged, this, &TKarta_Nowa::fire);
    connect(AdvSmoothCalendar1, &QCalendarWidget::clicked, this, &TKarta_Nowa::fire);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TKarta_Nowa::fire);
    connect(XiButton1, &QPushButton::clicked, this, &TKarta_Nowa::XiButton1Click);
    connect(XiButton2, &QPushButton::clicked, this, &TKarta_Nowa::XiButton2Click);
    // Fixed at least 360 pixels wide, and at the height the layout asks for.
    setFixedSize(std::max(360, sizeHint().width()), sizeHint().height());
}

void TKarta_Nowa::showEvent(QShowEvent *e)
{
    // The first flag makes setUp run once, whether it comes from here or from an OK click before
    // the dialog was shown.
    if (first) {
        first = false;
        setUp();
    }
    QDialog::showEvent(e);
}

void TKarta_Nowa::setUp()
{
    Label2->setText(QStringLiteral("z ") + QString::number(ilez));
    setWindowTitle(QStringLiteral("Nowa karta"));
    const QDate today = QDate::currentDate();
    // Permission 3 is a restriction: the card date stays within a day of today.
    if (m_db.Usr.TUNR(3))
        AdvSmoothCalendar1->setDateRange(today.addDays(-1), today.addDays(1));
    else
        AdvSmoothCalendar1->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    // The date is selected after the range is set, so today always falls inside either range. fire
    // then fills kk.DT and the label before any user input.
    AdvSmoothCalendar1->setSelectedDate(today);
    // Keeps the range valid when ilez is 0.
    SpinEdit1->setMaximum(std::max(1, ilez));
    fire();
}

void TKarta_Nowa::fire()
{
    const QDate d = AdvSmoothCalendar1->selectedDate();
    // The dating is taken only from the widgets, so after fire, kk.DT matches what the dialog
    // shows.
    m_kk.DT.DateToRMD(d);
    m_kk.DT.zmiana = std::uint16_t(SpinEdit1->value());
    HTMLabel1->setText(m_kk.DT.asHTMLStringLong());
}

bool TKarta_Nowa::CzyJest()
{
    // Looks for a card of workstation kk.CS.id with the full dating in kk.DT, shift included.
    return m_db.CzyJest(m_kk.CS.id, m_kk.DT.rok, m_kk.DT.miesiac, m_kk.DT.dzien, m_kk.DT.zmiana);
}

void TKarta_Nowa::XiButton1Click()
{
    if (first) {
        first = false;
        setUp();
    }
    // Refreshes kk.DT from the widgets, so the checks below see exactly what is displayed.
    fire();
    const TDatowanie &dt = m_kk.DT;
    const QString why = KartaDatowanieBlad(dt.rok, dt.miesiac, dt.dzien, dt.zmiana, ilez);
    if (!why.isEmpty()) {
        // Without a dialog facade the refusal is silent, but the form still stays open.
        if (m_db.Komunikaty)
            m_db.Komunikaty->OK_Stop(why);
        return;
    }
    if (CzyJest()) {
        if (m_db.Komunikaty)
            m_db.Komunikaty->OK_Note(KartaJestText());
        return;
    }
    // Tag is set before accept so Run returns 10. Closing the window any other way leaves it at 0.
    Tag = 10;
    accept();
}

void TKarta_Nowa::XiButton2Click()
{
    Tag = 0;
    reject();
}

int TKarta_Nowa::exec()
{
    zephforms::Center(this);
    return QDialog::exec();
}

int TKarta_Nowa::Run(TK_DB &db, TKK &kk, int ilez, QWidget *parent)
{
    // The form lives only for this call. Its dating is left in kk.DT.
    TKarta_Nowa f(db, kk, ilez, parent);
    f.exec();
    return f.Tag;
}

// ---------------------------------------------------------------- dating correction

TKarta_KDatowania::TKarta_KDatowania(TK_DB &db, TKK &kk, int id_karty_, int ilez_, QWidget *parent)
    : QDialog(parent), id_karty(id_karty_), ilez(ilez_), m_db(db), m_kk(kk)
{
    setObjectName(QStringLiteral("Karta_KDatowania"));
    setWindowTitle(QStringLiteral("Korekta datowania karety"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // All four boxes start at 0. If the card cannot be read, year 0 stays and KartaDatowanieBlad
    // refuses it.
    SpinEdit1 = spin("SpinEdit1", 0, 9999, this);
    SpinEdit2 = spin("SpinEdit2", 0, 12, this);
    SpinEdit3 = spin("SpinEdit3", 0, 31, this);
    SpinEdit4 = spin("SpinEdit4", 0, std::max(0, ilez), this);
    XiButton1 = button(QStringLiteral("OK"), "XiButton1", this);
    XiButton2 = button(QStringLiteral("Anuluj"), "XiButton2", this);
    XiButton1->setDefault(true);

    auto *g = new QGridLayout;
    const QStringList captions = {QStringLiteral("Rok"), QStringLiteral("Miesiąc"), QStringLiteral("Dzień"),
                                  QStringLiteral("Zmiana")};
    const QList<QSpinBox *> boxes = {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4};
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(captions[i], this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        g->addWidget(l, 0, i);
        g->addWidget(boxes[i], 1, i);
    }
    auto *root = new QVBoxLayout(this);
    root->addLayout(g);
    root->addSpacing(8);
    root->addLayout(zephforms::ButtonRow({XiButton1, XiButton2}));

    connect(XiButton1, &QPushButton::clicked, this, &TKarta_KDatowania::XiButton1Click);
    connect(XiButton2, &QPushButton::clicked, this, &TKarta_KDatowania::XiButton2Click);
    setFixedSize(std::max(320, sizeHint().width()), sizeHint().height());
}

void TKarta_KDatowania::showEvent(QShowEvent *e)
{
    if (first) {
        first = false;
        setUp();
    }
    QDialog::showEvent(e);
}

void TKarta_KDatowania::setUp()
{
    // Reads the card once, when the form opens. A card with id 0 leaves the boxes at 0.
    const TKartaRec k = m_db.Karta(id_karty);
    // KorektaDatowania receives this record as read, which lets it tell whether the card was
    // changed or deleted elsewhere after the form opened.
    m_read = k;
    if (k.id != 0) {
        SpinEdit1->setValue(k.rok);
        SpinEdit2->setValue(k.mc);
        SpinEdit3->setValue(k.dz);
        SpinEdit4->setValue(k.zr);
    }
    SpinEdit4->setMaximum(std::max(0, ilez));
}

void TKarta_KDatowania::XiButton1Click()
{
    if (first) {
        first = false;
        setUp();
    }
    // The calendar and shift checks run before the database is touched, so an invalid dating never
    // reaches the command.
    const QString why = KartaDatowanieBlad(SpinEdit1->value(), SpinEdit2->value(), SpinEdit3->value(),
                                           SpinEdit4->value(), ilez);
    if (!why.isEmpty()) {
        if (m_db.Komunikaty)
            m_db.Komunikaty->OK_Stop(why);
        return;
    }
    // Checked and stored in one unit of work, the card locked: a dating
    // changed or taken elsewhere meanwhile is said, never overwritten.
    TZephKomunikaty *d = m_db.Komunikaty;
    kartakomendy::TWynikKomendy r;
    try {
        r = kartakomendy::KorektaDatowania(m_db.pFIBDatabase1, m_read, SpinEdit1->value(), SpinEdit2->value(),
                                           SpinEdit3->value(), SpinEdit4->value());
    } catch (const EFibError &e) {
        // A lost connection is said, and the form stays so the dating can be changed.
        m_db.Fib.Trace(QStringLiteral("ZmienDatowanie"), e);
        // Odmowa has no case of its own below, so a failed connection shows the general "not
        // changed" message.
        r.wynik = kartakomendy::TWynik::Odmowa;
    }
    switch (r.wynik) {
    // Zapisano is the only result that leaves the switch and accepts the form. Every other result
    // shows a message and keeps the form open.
    case kartakomendy::TWynik::Zapisano: break;
    case kartakomendy::TWynik::DatowanieZajete:
        if (d)
            d->OK_Note(KartaJestText());
        return;
    case kartakomendy::TWynik::ZmienionaGdzieIndziej:
        if (d)
            d->OK_Stop(QStringLiteral("Datowanie karty zostało zmienione na innym stanowisku od chwili otwarcia okna: "
                                      "teraz <b>%1</b>.<br>Datowanie karty pozostało bez zmian; zamknij okno i otwórz "
                                      "je ponownie.")
                           .arg(kartawartosci::DatowanieText(r.teraz.rok, r.teraz.mc, r.teraz.dz, r.teraz.zr)));
        return;
    // A deleted card and a deleted workstation give the same message.
    case kartakomendy::TWynik::UsunietaGdzieIndziej:
    case kartakomendy::TWynik::StanowiskoUsuniete:
        if (d)
            d->OK_Stop(kartawartosci::KartaUsunietaText());
        return;
    default:
        if (d)
            d->OK_Stop(QStringLiteral("Nie udało się zmienić datowania karty.<br>Datowanie karty pozostało "
                                      "bez zmian."));
        return;
    }
    Tag = 10;
    accept();
}

void TKarta_KDatowania::XiButton2Click()
{
    Tag = 0;
    reject();
}

int TKarta_KDatowania::exec()
{
    zephforms::Center(this);
    return QDialog::exec();
}

int TKarta_KDatowania::Run(TK_DB &db, TKK &kk, int id_karty, int ilez, QWidget *parent)
{
    // Returns Tag: 10 only when the new dating was stored, otherwise 0.
    TKarta_KDatowania f(db, kk, id_karty, ilez, parent);
    f.exec();
    return f.Tag;
}
