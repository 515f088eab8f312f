/*
 * Builds the modal entry dialogs: a password field, a new password typed twice, an on-screen
 * keypad, a single line of text, a number and a days-hours-minutes duration. Each constructor lays
 * out its widgets, wires OK and Anuluj through okCancel so they end the dialog with accept or
 * reject, and puts focus on the entry field. The caller runs the dialog and then reads value() or
 * seconds(). The number dialog overrides accept so a bad entry keeps it open with a red note. The
 * duration dialog carries leftover seconds that survive only until the user changes a spin box.
 */
#include "services/ui/forms/inputforms.h"

#include "services/richlabel/richtext.h"
#include "services/ui/richlabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Creates the OK and Anuluj buttons for dialog d and makes OK the default so Enter accepts. It
// returns them in that order for a button row. okOut, when given, receives the OK button so the
// caller can enable or disable it later.
QList<QPushButton *> okCancel(QDialog *d, QPushButton **okOut = nullptr)
{
    QPushButton *ok = zephforms::Button(QStringLiteral("OK"), QStringLiteral("BtnOK"), d);
    QPushButton *no = zephforms::Button(QStringLiteral("Anuluj"), QStringLiteral("BtnAnuluj"), d);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, d, &QDialog::reject);
    if (okOut)
        *okOut = ok;
    return {ok, no};
}

// Copies the widget's current font and changes only its point size, so family and style still
// follow the widget.
QFont bigFont(const QWidget *w, int points)
{
    QFont f = w->font();
    f.setPointSize(points);
    return f;
}

// Upper or lower case while typing.
class CaseValidator : public QValidator {
public:
    CaseValidator(bool upper, QObject *parent) : QValidator(parent), m_upper(upper) {}
    // Rewrites the whole input to one case on every keystroke and accepts anything, so letters
    // change case as they are typed instead of being rejected; the cursor position argument is
    // ignored.
    State validate(QString &input, int &) const override
    {
        input = m_upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    bool m_upper;
};
}  // namespace

// ---------------------------------------------------------------- password

TZephPasswordDialog::TZephPasswordDialog(const QString &start, const QString &htmlCaption, QWidget *parent)
    : TZephForm(parent, QStringLiteral("Hasło"))
{
    setObjectName(QStringLiteral("ZephPassword"));
    auto *lay = new QVBoxLayout(this);
    auto *cap = new TRichLabel(htmlCaption, this);
    cap->setObjectName(QStringLiteral("HTMLabel1"));
    // An empty caption hides the label so no blank row takes space above the entry.
    cap->setVisible(!htmlCaption.isEmpty());
    lay->addWidget(cap);
    auto *row = new QHBoxLayout;
    row->addWidget(zephforms::Picture(6, 24, this));
    auto *l = new QLabel(QStringLiteral("Hasło:"), this);
    row->addWidget(l);
    m_edit = new QLineEdit(start, this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setFont(bigFont(this, 14));
    m_edit->setMinimumWidth(240);
    l->setBuddy(m_edit);
    row->addWidget(m_edit, 1);
    lay->addLayout(row);
    lay->addLayout(zephforms::ButtonRow(okCancel(this)));
    // Focus goes to the password so typing starts at once; any start text is already in the masked
    // field.
    m_edit->setFocus();
}

// Returns the typed text as it stands, however the dialog was closed.
QString TZephPasswordDialog::value() const
{
    return m_edit->text();
}

TZephNewPassDialog::TZephNewPassDialog(QWidget *parent) : TZephForm(parent, QStringLiteral("Nowe hasło"))
{
    setObjectName(QStringLiteral("ZephNewPass"));
    auto *lay = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_a = new QLineEdit(this);
    m_a->setObjectName(QStringLiteral("Edit1"));
    m_b = new QLineEdit(this);
    m_b->setObjectName(QStringLiteral("Edit2"));
    // Both fields share the same settings and the same check slot, so an edit in either one
    // re-evaluates the match.
    for (QLineEdit *e : {m_a, m_b}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(220);
        connect(e, &QLineEdit::textChanged, this, &TZephNewPassDialog::check);
    }
    grid->addWidget(new QLabel(QStringLiteral("Nowe hasło:"), this), 0, 0);
    grid->addWidget(m_a, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Powtórz hasło:"), this), 1, 0);
    grid->addWidget(m_b, 1, 1);
    lay->addLayout(grid);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LabelInfo"));
    m_note->setStyleSheet(QStringLiteral("color:#c00000"));
    lay->addWidget(m_note);
    // okCancel fills m_ok here, and check() below needs it; the textChanged connections above
    // cannot fire before this point because neither field has been edited yet.
    lay->addLayout(zephforms::ButtonRow(okCancel(this, &m_ok)));
    // Runs once so OK starts disabled: both fields are empty, and an empty password never enables
    // OK.
    check();
}

// Enables OK only when the two texts match and are not empty: "abc" and "abc" enables it, but ""
// and "" does not. The red note appears only when the second field has text that differs from the
// first, so with "abc" and "" there is no warning yet.
void TZephNewPassDialog::check()
{
    const bool same = m_a->text() == m_b->text();
    m_ok->setEnabled(same && !m_a->text().isEmpty());
    m_note->setText(same || m_b->text().isEmpty() ? QString() : QStringLiteral("Hasła nie są zgodne"));
}

// Gives the password only while both fields still agree, otherwise an empty string, so a mismatch
// is never read out as a password.
QString TZephNewPassDialog::value() const
{
    return m_a->text() == m_b->text() ? m_a->text() : QString();
}

// ---------------------------------------------------------------- keypad

TZephTouchKeypad::TZephTouchKeypad(const QString &caption, bool masked, QWidget *parent)
    : TZephForm(parent, caption.isEmpty() ? QStringLiteral("Klawiatura") : caption)
{
    setObjectName(QStringLiteral("ZephTouchKey"));
    auto *lay = new QVBoxLayout(this);
    // The caption goes through RichEscape and is wrapped in bold; unlike the other dialogs here,
    // the label is not hidden when the caption is empty.
    auto *cap = new TRichLabel(QStringLiteral("<b>") + RichEscape(caption) + QStringLiteral("</b>"), this);
    cap->setObjectName(QStringLiteral("HTMLabel1"));
    lay->addWidget(cap);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    // masked selects password echo, so typed or tapped characters are not shown.
    m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    m_edit->setFont(bigFont(this, 18));
    lay->addWidget(m_edit);

    // Each string is one grid row and each character one key. Rows of 10, 10, 9, 7 and 9 keys fill
    // at most columns 0 to 9, which leaves column 9 of the third row and columns 7 to 9 of the
    // fourth row free for the extra keys below.
    const QStringList rows = {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKL"),
                              QStringLiteral("ZXCVBNM"), QStringLiteral("ĄĆĘŁŃÓŚŹŻ")};
    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    const QFont kf = bigFont(this, 14);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QChar ch = rows[r].at(c);
            auto *b = new QPushButton(QString(ch), this);
            b->setObjectName(QStringLiteral("Key_") + ch);
            b->setFont(kf);
            b->setFixedSize(48, 44);
            // Keys never take focus, so the line edit keeps its cursor and each insert lands where
            // the user was typing.
            b->setFocusPolicy(Qt::NoFocus);
            // ch is captured by value, so each button inserts its own character at the cursor,
            // replacing any selected text.
            connect(b, &QPushButton::clicked, this, [this, ch] { m_edit->insert(QString(ch)); });
            grid->addWidget(b, r, c);
        }
    }
    auto *back = new QPushButton(QStringLiteral("←"), this);
    back->setObjectName(QStringLiteral("KeyBack"));
    auto *clear = new QPushButton(QStringLiteral("C"), this);
    clear->setObjectName(QStringLiteral("KeyClear"));
    auto *space = new QPushButton(QStringLiteral("spacja"), this);
    space->setObjectName(QStringLiteral("KeySpace"));
    for (QPushButton *b : {back, clear, space}) {
        b->setFont(kf);
        // Space is 100 pixels wide because it spans two grid columns; back and clear match the
        // letter keys at 48 by 44.
        b->setFixedSize(b == space ? 100 : 48, 44);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(back, &QPushButton::clicked, m_edit, &QLineEdit::backspace);
    connect(clear, &QPushButton::clicked, m_edit, &QLineEdit::clear);
    connect(space, &QPushButton::clicked, this, [this] { m_edit->insert(QStringLiteral(" ")); });
    // These go into the free cells: backspace after L in the third row, clear after M in the
    // fourth row, and space over that row's last two columns.
    grid->addWidget(back, 2, 9, 1, 1);
    grid->addWidget(clear, 3, 7, 1, 1);
    grid->addWidget(space, 3, 8, 1, 2);
    lay->addLayout(grid);
    QList<QPushButton *> bs = okCancel(this);
    // OK and Anuluj get the keypad font and at least the key height, so they are as easy to tap as
    // the keys.
    for (QPushButton *b : bs) {
        b->setFont(kf);
        b->setMinimumHeight(44);
    }
    lay->addLayout(zephforms::ButtonRow(bs));
    m_edit->setFocus();
}

QString TZephTouchKeypad::value() const
{
    return m_edit->text();
}

// ---------------------------------------------------------------- text

const QStringList &TZephTextDialog::Symbols()
{
    // Built once on the first call and then shared. The text dialog makes one button per entry in
    // this order, so its names BtnSymbol0 onward follow this list's indexes.
    static const QStringList s = {QStringLiteral("°"), QStringLiteral("±"), QStringLiteral("Ø"), QStringLiteral("µ"),
                                  QStringLiteral("²"), QStringLiteral("³"), QStringLiteral("‰"), QStringLiteral("€"),
                                  QStringLiteral("Ω"), QStringLiteral("×"), QStringLiteral("≤"), QStringLiteral("≥")};
    return s;
}

TZephTextDialog::TZephTextDialog(const QString &start, const QString &title, const QString &caption, int len,
                                 int style, bool symbols, QWidget *parent)
    : TZephForm(parent, title)
{
    setObjectName(QStringLiteral("ZephGetText"));
    auto *lay = new QVBoxLayout(this);
    auto *cap = new TRichLabel(caption, this);
    cap->setObjectName(QStringLiteral("HTMLabel1"));
    cap->setVisible(!caption.isEmpty());
    lay->addWidget(cap);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMinimumWidth(360);
    m_edit->setFont(bigFont(this, 12));
    // A len of zero or less leaves the line edit's default maximum length in place.
    if (len > 0)
        m_edit->setMaxLength(len);
    // Style 1 forces upper case, 2 lower case and 3 allows only digits; any other value adds no
    // validator. Each validator is parented to the edit, so it is deleted with it.
    if (style == 1 || style == 2)
        m_edit->setValidator(new CaseValidator(style == 1, m_edit));
    else if (style == 3)
        m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    // start is set after the length limit and the validator, then fully selected so the first
    // keystroke replaces it.
    m_edit->setText(start);
    m_edit->selectAll();
    lay->addWidget(m_edit);
    if (symbols) {
        auto *row = new QHBoxLayout;
        int i = 0;
        for (const QString &s : Symbols()) {
            auto *b = new QPushButton(s, this);
            b->setObjectName(QStringLiteral("BtnSymbol%1").arg(i++));
            b->setFixedSize(32, 28);
            // Symbol buttons take no focus, so each click inserts its symbol at the edit's cursor.
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, this, [this, s] { m_edit->insert(s); });
            row->addWidget(b);
        }
        // The stretch keeps the symbol buttons packed to the left.
        row->addStretch(1);
        lay->addLayout(row);
    }
    lay->addLayout(zephforms::ButtonRow(okCancel(this)));
    m_edit->setFocus();
}

QString TZephTextDialog::value() const
{
    return m_edit->text();
}

// ---------------------------------------------------------------- number

TZephNumberDialog::TZephNumberDialog(const QString &title, const QString &label, bool real, double start, double min,
                                     double max, QWidget *parent)
    : TZephForm(parent, title), m_real(real), m_min(std::min(min, max)), m_max(std::max(min, max)), m_value(start)
{
    // The initializer has already ordered m_min and m_max, so min 10 and max 1 still give the
    // range 1 to 10. start is not clamped to that range and only becomes the initial value().
    setObjectName(real ? QStringLiteral("ZephGetFloat") : QStringLiteral("ZephGetInteger"));
    auto *lay = new QVBoxLayout(this);
    auto *cap = new TRichLabel(label, this);
    cap->setObjectName(QStringLiteral("HTMLabel1"));
    lay->addWidget(cap);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setFont(bigFont(this, 14));
    m_edit->setAlignment(Qt::AlignRight);
    // The pattern allows partial forms such as "-" or "3," while typing, and for real numbers
    // either a dot or a comma as the decimal mark; the real parsing waits for accept().
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(real ? QStringLiteral("-?[0-9]*([.,][0-9]*)?") : QStringLiteral("-?[0-9]*")), m_edit));
    // Whole numbers are shown truncated toward zero, so start 2.9 appears as 2; real numbers use
    // up to 10 significant digits. The range label below uses the same formatting.
    m_edit->setText(real ? QString::number(start, 'g', 10) : QString::number(qint64(start)));
    m_edit->selectAll();
    lay->addWidget(m_edit);
    auto *range = new QLabel(QStringLiteral("zakres: %1 … %2")
                                 .arg(real ? QString::number(m_min, 'g', 10) : QString::number(qint64(m_min)),
                                      real ? QString::number(m_max, 'g', 10) : QString::number(qint64(m_max))),
                             this);
    range->setObjectName(QStringLiteral("LabelRange"));
    lay->addWidget(range);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LabelInfo"));
    m_note->setStyleSheet(QStringLiteral("color:#c00000"));
    lay->addWidget(m_note);
    lay->addLayout(zephforms::ButtonRow(okCancel(this)));
    // The strut keeps the vertical layout at least 320 pixels wide.
    lay->addStrut(320);
    m_edit->setFocus();
}

// Trims the text and turns a comma into a dot, so "-3,5" parses as -3.5. Text that does not parse,
// including an empty string or a lone "-", keeps the dialog open with a red note, and so does a
// value outside the range. Only a valid value is stored in m_value before the dialog closes.
void TZephNumberDialog::accept()
{
    QString t = m_edit->text().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = m_real ? t.toDouble(&ok) : double(t.toLongLong(&ok));
    if (!ok) {
        m_note->setText(QStringLiteral("Nieprawidłowa liczba"));
        return;
    }
    // Both bounds are inclusive.
    if (v < m_min || v > m_max) {
        m_note->setText(QStringLiteral("Wartość spoza zakresu"));
        return;
    }
    m_value = v;
    QDialog::accept();
}

// ---------------------------------------------------------------- duration

TZephDGMDialog::TZephDGMDialog(const QString &title, const QString &label, qint64 startSec, QWidget *parent)
    : TZephForm(parent, title)
{
    setObjectName(QStringLiteral("ZephDialogTC"));
    // A negative start counts as zero. For example, startSec 90061 gives 1 day, 1 hour, 1 minute
    // and 1 leftover second in m_restSec, since there is no seconds box.
    const qint64 s = std::max<qint64>(0, startSec);
    m_restSec = s % 60;
    auto *lay = new QVBoxLayout(this);
    auto *cap = new TRichLabel(label, this);
    cap->setObjectName(QStringLiteral("HTMLabel1"));
    lay->addWidget(cap);
    auto *grid = new QGridLayout;
    m_d = new QSpinBox(this);
    m_d->setObjectName(QStringLiteral("SpinEdit1"));
    // Days are capped at 9999, and the spin box clamps a larger start to that value.
    m_d->setRange(0, 9999);
    m_d->setValue(int(s / 86400));
    m_h = new QSpinBox(this);
    m_h->setObjectName(QStringLiteral("SpinEdit2"));
    m_h->setRange(0, 23);
    m_h->setValue(int(s % 86400 / 3600));
    m_m = new QSpinBox(this);
    m_m->setObjectName(QStringLiteral("SpinEdit3"));
    m_m->setRange(0, 59);
    m_m->setValue(int(s % 3600 / 60));
    const QStringList caps = {QStringLiteral("Dni"), QStringLiteral("Godziny"), QStringLiteral("Minuty")};
    int c = 0;
    for (QSpinBox *sb : {m_d, m_h, m_m}) {
        sb->setFont(bigFont(this, 14));
        sb->setMinimumWidth(90);
        // Any change by the user drops the leftover seconds, so the result becomes whole minutes.
        // The values above were set before this connection, so setting them does not clear it.
        connect(sb, &QSpinBox::valueChanged, this, [this] { m_restSec = 0; });
        grid->addWidget(new QLabel(caps[c], this), 0, c);
        grid->addWidget(sb, 1, c);
        ++c;
    }
    lay->addLayout(grid);
    lay->addLayout(zephforms::ButtonRow(okCancel(this)));
}

// Recombines the boxes in 64-bit arithmetic: 1 day, 1 hour, 1 minute and 1 leftover second give
// 86400 + 3600 + 60 + 1 = 90061.
qint64 TZephDGMDialog::seconds() const
{
    return qint64(m_d->value()) * 86400 + qint64(m_h->value()) * 3600 + qint64(m_m->value()) * 60 + m_restSec;
}
