#pragma once
// Password, new password, touch keypad, text, number and duration entry.
#include "services/ui/forms/formsbase.h"

class QLineEdit;
class QLabel;
class QSpinBox;
class TRichLabel;

// Title "Hasło", an optional rich caption, a masked entry.
class TZephPasswordDialog : public TZephForm {
    Q_OBJECT
public:
    TZephPasswordDialog(const QString &start, const QString &htmlCaption, QWidget *parent = nullptr);
    QString value() const;

private:
    QLineEdit *m_edit;
};

// A new password typed twice; OK only when both agree and are not empty.
class TZephNewPassDialog : public TZephForm {
    Q_OBJECT
public:
    explicit TZephNewPassDialog(QWidget *parent = nullptr);
    QString value() const;

private:
    void check();
    QLineEdit *m_a;
    QLineEdit *m_b;
    QLabel *m_note;
    QPushButton *m_ok;
};

// On-screen keyboard for touch panels: digits, letters, Polish letters.
class TZephTouchKeypad : public TZephForm {
    Q_OBJECT
public:
    TZephTouchKeypad(const QString &caption, bool masked, QWidget *parent = nullptr);
    QString value() const;

private:
    QLineEdit *m_edit;
};

// One line of text. Styles: 0 any, 1 upper case, 2 lower case, 3 digits only;
// len: maximum length (0: none); symbols: a row of symbol buttons.
class TZephTextDialog : public TZephForm {
    Q_OBJECT
public:
    TZephTextDialog(const QString &start, const QString &title, const QString &caption, int len, int style,
                    bool symbols, QWidget *parent = nullptr);
    QString value() const;
    static const QStringList &Symbols();

private:
    QLineEdit *m_edit;
};

// A whole or real number within [min, max]; a wrong entry keeps the dialog open.
class TZephNumberDialog : public TZephForm {
    Q_OBJECT
public:
    TZephNumberDialog(const QString &title, const QString &label, bool real, double start, double min, double max,
                      QWidget *parent = nullptr);
    double value() const { return m_value; }
    void accept() override;

private:
    QLineEdit *m_edit;
    QLabel *m_note;
    bool m_real;
    double m_min, m_max, m_value;
};

// A duration as days, hours and minutes.
class TZephDGMDialog : public TZephForm {
    Q_OBJECT
public:
    TZephDGMDialog(const QString &title, const QString &label, qint64 startSec, QWidget *parent = nullptr);
    qint64 seconds() const;

private:
    QSpinBox *m_d, *m_h, *m_m;
    qint64 m_restSec;
};
