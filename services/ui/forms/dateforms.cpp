/*
 * Builds the date, date-range, year or month-range, and month pickers on TZephForm. They share a
 * Polish calendar that starts on Monday, an OK/Cancel pair whose OK is the default button, and an
 * HH:mm:ss time edit. Each dialog opens on its start values, and the caller reads the choice
 * afterwards through value(), start() and stop() or the chosen month, all computed from the
 * widgets when called. Time edits exist only when asked for; without them times read as midnight,
 * but the year dialog's stop is always 23:59:59.
 */
#include "services/ui/forms/dateforms.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zephforms {

QString MonthName(int m)
{
    static const QStringList names = {
        QStringLiteral("Styczeń"), QStringLiteral("Luty"),     QStringLiteral("Marzec"),      QStringLiteral("Kwiecień"),
        QStringLiteral("Maj"),     QStringLiteral("Czerwiec"), QStringLiteral("Lipiec"),      QStringLiteral("Sierpień"),
        QStringLiteral("Wrzesień"), QStringLiteral("Październik"), QStringLiteral("Listopad"), QStringLiteral("Grudzień")};
    // Months are numbered 1 to 12; any other number gives an empty string.
    return m >= 1 && m <= 12 ? names.at(m - 1) : QString();
}

QCalendarWidget *Calendar(const QString &name, QWidget *parent)
{
    auto *c = new QCalendarWidget(parent);
    c->setObjectName(name);
    c->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    c->setFirstDayOfWeek(Qt::Monday);
    c->setGridVisible(true);
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    return c;
}

}  // namespace zephforms

namespace {
QList<QPushButton *> okCancel(QDialog *d)
{
    QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), d);
    QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), d);
    // OK is the default button, so Enter in the dialog triggers it.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, d, &QDialog::reject);
    return {ok, no};
}

QTimeEdit *timeEdit(const QString &name, const QTime &t, QWidget *parent)
{
    // An invalid time opens the edit at midnight.
    auto *e = new QTimeEdit(t.isValid() ? t : QTime(0, 0), parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return e;
}
}  // namespace

// ---------------------------------------------------------------- date

TZephDateDialog::TZephDateDialog(const QString &title, bool withTime, const QDateTime &start, QWidget *parent)
    : TZephForm(parent, title.isEmpty() ? QStringLiteral("Data") : title)
{
    setObjectName(withTime ? QStringLiteral("ZephGetDateTime") : QStringLiteral("ZephGetDate"));
    // An invalid start opens on today's date at midnight.
    const QDateTime s = start.isValid() ? start : QDateTime(QDate::currentDate(), QTime(0, 0));
    auto *lay = new QVBoxLayout(this);
    m_cal = zephforms::Calendar(QStringLiteral("Calendar1"), this);
    m_cal->setSelectedDate(s.date());
    lay->addWidget(m_cal);
    auto *row = new QHBoxLayout;
    QPushButton *today = zephforms::Button(QStringLiteral("Dzisiaj"), QStringLiteral("BtnDzisiaj"), this);
    connect(today, &QPushButton::clicked, this, [this] { m_cal->setSelectedDate(QDate::currentDate()); });
    row->addWidget(today);
    row->addStretch(1);
    if (withTime) {
        row->addWidget(new QLabel(QStringLiteral("Godzina:"), this));
        m_time = timeEdit(QStringLiteral("TimeEdit1"), s.time(), this);
        row->addWidget(m_time);
    }
    lay->addLayout(row);
    lay->addLayout(zephforms::ButtonRow(okCancel(this)));
    // Activating a date, by double-click or Enter in the calendar, accepts at once.
    connect(m_cal, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDateTime TZephDateDialog::value() const
{
    // Without a time edit the chosen date is returned at midnight.
    return QDateTime(m_cal->selectedDate(), m_time ? m_time->time() : QTime(0, 0));
}

// ---------------------------------------------------------------- range

TZephRangeDialog::TZephRangeDialog(const QString &title, bool withTime, const QDateTime &start, const QDateTime &stop,
                                   QWidget *parent)
    : TZephForm(parent, title.isEmpty() ? QStringLiteral("Zakres dat") : title)
{
    setObjectName(withTime ? QStringLiteral("ZephGetDateTimeZ") : QStringLiteral("ZephGetDateZ"));
    // Today is fixed when the window opens, and the quick buttons below keep using that date.
    const QDate today = QDate::currentDate();
    auto *lay = new QVBoxLayout(this);
    auto *cals = new QGridLayout;
    m_cal1 = zephforms::Calendar(QStringLiteral("Calendar1"), this);
    m_cal2 = zephforms::Calendar(QStringLiteral("Calendar2"), this);
    m_cal1->setSelectedDate(start.isValid() ? start.date() : today);
    m_cal2->setSelectedDate(stop.isValid() ? stop.date() : today);
    cals->addWidget(new QLabel(QStringLiteral("<b>Od</b>"), this), 0, 0);
    cals->addWidget(new QLabel(QStringLiteral("<b>Do</b>"), this), 0, 1);
    cals->addWidget(m_cal1, 1, 0);
    cals->addWidget(m_cal2, 1, 1);
    if (withTime) {
        m_t1 = timeEdit(QStringLiteral("TimeEdit1"), start.isValid() ? start.time() : QTime(0, 0), this);
        // Missing limits default to today, from midnight to 23:59:59.
        m_t2 = timeEdit(QStringLiteral("TimeEdit2"), stop.isValid() ? stop.time() : QTime(23, 59, 59), this);
        cals->addWidget(m_t1, 2, 0);
        cals->addWidget(m_t2, 2, 1);
    }
    lay->addLayout(cals);

    auto *quick = new QHBoxLayout;
    auto add = [&](const QString &cap, const QString &name, auto fn) {
        QPushButton *b = zephforms::Button(cap, name, this);
        b->setMinimumWidth(0);
        connect(b, &QPushButton::clicked, this, fn);
        quick->addWidget(b);
    };
    add(QStringLiteral("Dzisiaj"), QStringLiteral("BtnDzisiaj"), [this, today] { setRange(today, today); });
    add(QStringLiteral("Wczoraj"), QStringLiteral("BtnWczoraj"),
        [this, today] { setRange(today.addDays(-1), today.addDays(-1)); });
    add(QStringLiteral("Ten tydzień"), QStringLiteral("BtnTydzien"), [this, today] {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so on a Thursday (4) this steps back 3
        // days to Monday; the week ends 6 days later, on Sunday.
        const QDate mon = today.addDays(1 - today.dayOfWeek());
        setRange(mon, mon.addDays(6));
    });
    add(QStringLiteral("Ten miesiąc"), QStringLiteral("BtnMiesiac"), [this, today] {
        // The last day is the first of the next month minus one day, e.g. February in a leap year
        // ends on the 29th.
        const QDate first(today.year(), today.month(), 1);
        setRange(first, first.addMonths(1).addDays(-1));
    });
    add(QStringLiteral("Poprzedni miesiąc"), QStringLiteral("BtnPoprzedniMiesiac"), [this, today] {
        // Stepping one month back from the first also crosses years: in January this gives
        // December of the year before.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        setRange(first, first.addMonths(1).addDays(-1));
    });
    quick->addStretch(1);
    lay->addLayout(quick);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LabelInfo"));
    m_note->setStyleSheet(QStringLiteral("color:#c00000"));
    lay->addWidget(m_note);
    // No date accepts directly through QDialog::accept, skipping the order check below, and sets
    // m_noDate.
    QPushButton *none = zephforms::Button(QStringLiteral("Bez daty"), QStringLiteral("BtnBezDaty"), this);
    connect(none, &QPushButton::clicked, this, [this] {
        m_noDate = true;
        QDialog::accept();
    });
    QList<QPushButton *> bs = okCancel(this);
    bs.prepend(none);
    lay->addLayout(zephforms::ButtonRow(bs));
}

void TZephRangeDialog::setRange(const QDate &a, const QDate &b)
{
    m_cal1->setSelectedDate(a);
    m_cal2->setSelectedDate(b);
    // Quick ranges always cover whole days; m_t1 and m_t2 are created together, so one check
    // covers both.
    if (m_t1) {
        m_t1->setTime(QTime(0, 0));
        m_t2->setTime(QTime(23, 59, 59));
    }
}

QDateTime TZephRangeDialog::start() const
{
    return QDateTime(m_cal1->selectedDate(), m_t1 ? m_t1->time() : QTime(0, 0));
}

QDateTime TZephRangeDialog::stop() const
{
    // Without time edits both ends are midnight, so a single-day range has equal start and stop
    // and passes accept.
    return QDateTime(m_cal2->selectedDate(), m_t2 ? m_t2->time() : QTime(0, 0));
}

void TZephRangeDialog::accept()
{
    // Equal ends are allowed; only a start after the stop is refused, and the dialog stays open
    // with a note.
    if (start() > stop()) {
        m_note->setText(QStringLiteral("Początek zakresu jest późniejszy niż jego koniec"));
        return;
    }
    // An accepted range always clears m_noDate.
    m_noDate = false;
    QDialog::accept();
}

// ---------------------------------------------------------------- year, month

TZephYearDialog::TZephYearDialog(int year, bool months, QWidget *parent) : TZephForm(parent, QStringLiteral("Rok"))
{
    setObjectName(QStringLiteral("ZephGetYear"));
    auto *lay = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("SpinEdit1"));
    m_year->setRange(1900, 2200);
    // A year outside 1900 to 2200, the spin box's range, opens on the current year.
    m_year->setValue(year >= 1900 && year <= 2200 ? year : QDate::currentDate().year());
    QFont big = font();
    big.setPointSize(16);
    m_year->setFont(big);
    grid->addWidget(new QLabel(QStringLiteral("Rok:"), this), 0, 0);
    grid->addWidget(m_year, 0, 1);
    if (months) {
        setWindowTitle(QStringLiteral("Zakres miesięcy"));
        m_from = new QComboBox(this);
        m_from->setObjectName(QStringLiteral("ComboBox1"));
        m_to = new QComboBox(this);
        m_to->setObjectName(QStringLiteral("ComboBox2"));
        for (int m = 1; m <= 12; ++m) {
            m_from->addItem(zephforms::MonthName(m), m);
            m_to->addItem(zephforms::MonthName(m), m);
        }
        m_from->setCurrentIndex(0);
        m_to->setCurrentIndex(11);
        grid->addWidget(new QLabel(QStringLiteral("Od miesiąca:"), this), 1, 0);
        grid->addWidget(m_from, 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Do miesiąca:"), this), 2, 0);
        grid->addWidget(m_to, 2, 1);
        // The two combos push each other so From never comes after To: picking From = May while To
        // is March moves To to May, and picking a To before From pulls From back.
        connect(m_from, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (m_to->currentIndex() < i)
                m_to->setCurrentIndex(i);
        });
        connect(m_to, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (m_from->currentIndex() > i)
                m_from->setCurrentIndex(i);
        });
    }
    lay->addLayout(grid);
    lay->addLayout(zephforms::ButtonRow(okCancel(this)));
    lay->addStrut(280);  // a minimum width that leaves the layout its own minimum
}

QDateTime TZephYearDialog::start() const
{
    // Combo index 0 is January, so index + 1 is the month; with no combos the range is the whole
    // year.
    return QDateTime(QDate(m_year->value(), m_from ? m_from->currentIndex() + 1 : 1, 1), QTime(0, 0));
}

QDateTime TZephYearDialog::stop() const
{
    const QDate first(m_year->value(), m_to ? m_to->currentIndex() + 1 : 12, 1);
    // The stop is the last day of the To month at 23:59:59, e.g. To = April gives April 30.
    return QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59));
}

TZephMonthDialog::TZephMonthDialog(int month, QWidget *parent)
    : TZephForm(parent, QStringLiteral("Miesiąc")), m_month(month)
{
    setObjectName(QStringLiteral("ZephGetMc"));
    auto *lay = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    for (int m = 1; m <= 12; ++m) {
        QPushButton *b = zephforms::Button(zephforms::MonthName(m), QStringLiteral("BtnMc%1").arg(m), this);
        b->setMinimumHeight(40);
        // The passed month is made the default button and shown bold; a month outside 1 to 12
        // marks none.
        if (m == month) {
            b->setDefault(true);
            QFont f = b->font();
            f.setBold(true);
            b->setFont(f);
        }
        // A click stores its month and accepts; Cancel leaves m_month as it was passed in.
        connect(b, &QPushButton::clicked, this, [this, m] {
            m_month = m;
            QDialog::accept();
        });
        // Four rows of three: month 5 lands in row 1, column 1.
        grid->addWidget(b, (m - 1) / 3, (m - 1) % 3);
    }
    lay->addLayout(grid);
    QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), this);
    // Cancel never becomes the default, so Enter triggers the marked month even when Cancel has
    // focus.
    no->setAutoDefault(false);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(zephforms::ButtonRow({no}));
}
