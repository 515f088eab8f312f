#pragma once
// Date, date-time and range dialogs; year and month choice.
#include "services/ui/forms/formsbase.h"

#include <QDateTime>

class QCalendarWidget;
class QTimeEdit;
class QSpinBox;
class QComboBox;
class QLabel;

namespace zephforms {
// "Styczeń" … "Grudzień" (1..12).
QString MonthName(int m);
// A calendar set to Polish, weeks from Monday.
QCalendarWidget *Calendar(const QString &name, QWidget *parent);
}  // namespace zephforms

class TZephDateDialog : public TZephForm {
    Q_OBJECT
public:
    TZephDateDialog(const QString &title, bool withTime, const QDateTime &start, QWidget *parent = nullptr);
    QDateTime value() const;

private:
    QCalendarWidget *m_cal;
    QTimeEdit *m_time = nullptr;
};

class TZephRangeDialog : public TZephForm {
    Q_OBJECT
public:
    TZephRangeDialog(const QString &title, bool withTime, const QDateTime &start, const QDateTime &stop,
                     QWidget *parent = nullptr);
    QDateTime start() const;
    QDateTime stop() const;
    bool noDate() const { return m_noDate; }  // "Bez daty" was chosen
    void setRange(const QDate &a, const QDate &b);
    void accept() override;

private:
    QCalendarWidget *m_cal1, *m_cal2;
    QTimeEdit *m_t1 = nullptr, *m_t2 = nullptr;
    QLabel *m_note;
    bool m_noDate = false;
};

// A year; with months, a range of months inside it. start: first day of the
// first month 00:00; stop: last day of the last month 23:59:59.
class TZephYearDialog : public TZephForm {
    Q_OBJECT
public:
    TZephYearDialog(int year, bool months, QWidget *parent = nullptr);
    QDateTime start() const;
    QDateTime stop() const;

private:
    QSpinBox *m_year;
    QComboBox *m_from = nullptr, *m_to = nullptr;
};

class TZephMonthDialog : public TZephForm {
    Q_OBJECT
public:
    explicit TZephMonthDialog(int month, QWidget *parent = nullptr);
    int month() const { return m_month; }

private:
    int m_month;
};
